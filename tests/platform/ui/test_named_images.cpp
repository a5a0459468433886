// Every picture the client asks for by name is among its resources: the
// names written in src/, and the names built at run time from a pattern
// (animation frames and the like) for every value the code gives them.
#include "ui/UIImage.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The names a pattern gives at run time.
QStringList numbered(const QString& pattern, int first, int last, int width = 0)
{
    QStringList names;
    for (int i = first; i <= last; ++i)
        names << pattern.arg(i, width, 10, QLatin1Char('0'));
    return names;
}

QStringList toolbarIcons()
{
    QStringList names;
    for (int item = 1; item <= 4; ++item)
        for (const QString& state : {QString(), QStringLiteral("-hover")})
            names << QStringLiteral("icon-message%1%2").arg(QString::number(item) + QLatin1Char('1'), state);
    return names;
}

// Patterns of src/ and the values their code gives. A new pattern in the
// code needs its line here.
const QHash<QString, std::function<QStringList()>>& builtNames()
{
    static const QHash<QString, std::function<QStringList()>> table{
        {QStringLiteral("sound_record_%1"), [] { return numbered(QStringLiteral("sound_record_%1"), 1, 20); }},
        {QStringLiteral("pic_applaud%1"), [] { return numbered(QStringLiteral("pic_applaud%1"), 1, 14); }},
        {QStringLiteral("pic_img_%1"), [] { return numbered(QStringLiteral("pic_img_%1"), 49, 54); }},
        {QStringLiteral("btn_img_24_a00%1"), [] { return numbered(QStringLiteral("btn_img_24_a00%1"), 0, 19, 2); }},
        {QStringLiteral("btn_img_27_x_n00%1"), [] { return numbered(QStringLiteral("btn_img_27_x_n00%1"), 0, 19, 2); }},
        {QStringLiteral("btn-microphone%1"), [] { return numbered(QStringLiteral("btn-microphone%1"), 1, 4); }},
        {QStringLiteral("HudToast.bundle/%1"),
         [] { return QStringList{QStringLiteral("HudToast.bundle/success.png"), QStringLiteral("HudToast.bundle/error.png")}; }},
        {QStringLiteral("icon-message%1%2"), [] { return toolbarIcons(); }},
        {QStringLiteral("btn_23%1_n"), [] { return numbered(QStringLiteral("btn_23%1_n"), 1, 6); }},
        {QStringLiteral("btn_23%1_h"), [] { return numbered(QStringLiteral("btn_23%1_h"), 1, 6); }},
    };
    return table;
}

// name -> the first source file asking for it.
QHash<QString, QString> namesInSources()
{
    static const QRegularExpression call(
        QStringLiteral(R"(imageNamed\(\s*(?:QStringLiteral|QString::fromLatin1|QString::fromUtf8)\(\s*"([^"]+)\")"));
    QHash<QString, QString> names;
    QDirIterator files(QStringLiteral(CRM_SOURCE_ROOT "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& match : call.globalMatch(text))
            if (!names.contains(match.captured(1)))
                names.insert(match.captured(1), path);
    }
    return names;
}

TEST(NamedImages, EveryNameAskedForInTheSourcesHasItsPicture)
{
    const QHash<QString, QString> names = namesInSources();
    // The scan reads the sources: a fault in it must not pass as "nothing missing".
    ASSERT_GT(names.size(), 50);
    ASSERT_TRUE(names.contains(QStringLiteral("sound_record_%1")));
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        const QString& name = it.key();
        if (!name.contains(QRegularExpression(QStringLiteral("%[0-9]")))) {
            EXPECT_TRUE(UIImage::hasImageNamed(name)) << qPrintable(name) << " in " << qPrintable(it.value());
            continue;
        }
        const auto built = builtNames().constFind(name);
        if (built == builtNames().cend()) {
            ADD_FAILURE() << "the pattern " << qPrintable(name) << " of " << qPrintable(it.value())
                          << " has no line in builtNames()";
            continue;
        }
        for (const QString& each : (*built)())
            EXPECT_TRUE(UIImage::hasImageNamed(each)) << qPrintable(each) << " (" << qPrintable(name) << ") in "
                                                      << qPrintable(it.value());
    }
}

} // namespace
