// The pinyin letter sections shared by the people lists.
#include "toolkit/text/PinyinSections.h"

#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

QVariantList people(const QStringList& pinyins)
{
    QVariantList out;
    for (const QString& p : pinyins)
        out.append(QVariantMap{{QStringLiteral("pinyin"), p}});
    return out;
}

// Reduces the cut to bare pinyin strings, section by section, so that one comparison checks both
// the grouping and the order within each group.
QList<QStringList> pinyinsOf(const PinyinSections::Sections& cut)
{
    QList<QStringList> out;
    for (const QVariantList& section : cut.sections) {
        QStringList names;
        for (const QVariant& row : section)
            names.append(row.toMap().value(QStringLiteral("pinyin")).toString());
        out.append(names);
    }
    return out;
}

} // namespace

// Digit runs count as numbers: a9 and A09x both hold 9 and come before a10, where plain text order
// would put a10 ahead of a9. Titles are two spaces and a capital letter. Whatever doesn't start
// with a Latin letter goes under "#", and that section stands where its rows sort: first for ""
// and "3c", last for "~abc" and "张伟". No people give no titles and no sections.
TEST(PinyinSections, SortsCaseBlindWithDigitRunsByValueAndCutsByLetter)
{
    const struct {
        QStringList pinyins;
        QStringList titles;
        QList<QStringList> sections;
    } cases[] = {
        {{"b1", "B2", "3c", ""}, {"  #", "  B"}, {{"", "3c"}, {"b1", "B2"}}},
        {{"~abc", "zhao"}, {"  Z", "  #"}, {{"zhao"}, {"~abc"}}},
        {{"a10", "a9", "A09x"}, {"  A"}, {{"a9", "A09x", "a10"}}},
        {{"Li", "lei", "LA", "wang"}, {"  L", "  W"}, {{"LA", "lei", "Li"}, {"wang"}}},
        {{"张伟", "chen"}, {"  C", "  #"}, {{"chen"}, {"张伟"}}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        const PinyinSections::Sections cut = PinyinSections::sectioned(people(c.pinyins));
        EXPECT_EQ(cut.titles, c.titles) << c.pinyins.join(',').toStdString();
        EXPECT_EQ(pinyinsOf(cut), c.sections) << c.pinyins.join(',').toStdString();
    }
}

// An unknown title falls back to 0, and so does an empty title list, where no section 0 exists; a
// caller has to check for that itself.
TEST(PinyinSections, AnIndexTitleFindsItsSectionAndAnAbsentOneTheFirst)
{
    const QStringList titles{QStringLiteral("  #"), QStringLiteral("  B"), QStringLiteral("  Z")};
    EXPECT_EQ(PinyinSections::sectionForTitle(titles, QStringLiteral("  Z")), 2);
    EXPECT_EQ(PinyinSections::sectionForTitle(titles, QStringLiteral("  Q")), 0);
    EXPECT_EQ(PinyinSections::sectionForTitle({}, QStringLiteral("  Q")), 0);
}
