/*
 * Helpers that screens call for time texts, input checks, JSON, alerts, image drawing, sizes read
 * from media names, property lists and opening received files. The time texts all parse through
 * readTime, and the list and chat forms then let dayOf choose the wording. Property lists start as
 * a bundled resource, are written to the documents folder and are read back from there.
 * openFilePath asks isOpenableFile first and hands the desktop only what that check accepts.
 */
#include "toolkit/base/Utils.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/Dispatch.h"
#include "foundation/UserDefaults.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/data/PropertyList.h"
#include "toolkit/data/ReplyDecoding.h"
#include "toolkit/data/SandboxFile.h"
#include "toolkit/richtext/VKRichTextView.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UIApplication.h"
#include "ui/UIApplicationDelegate.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"
#include "ui/UIView.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace {

// Used for both writing and parsing. It holds no time zone, so a parsed text is taken as local
// time.
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
constexpr qint64 kDay = 86400;
constexpr qint64 kTwoDays = 2 * kDay;

// Three leading digits and eight more. The class [^4,\D] means a digit other than 4, so
// 15012345678 matches and 15412345678 does not. The prefix 86 or 086 belongs to the first
// alternative; numbers starting with 17 match without a prefix.
const char kMobilePattern[] =
    R"(^((086)|(86))?((13[0-9])|(14[^4,\D])|(15[^4,\D])|(18[0-9]))\d{8}$|^1(7[0-9])\d{8}$)";
const char kEmailPattern[] = R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})";

// A row holds 13 letters and the closing zero, so a longer key needs a larger bound. The spelling
// is part of the stored key: changing it would lose the values already saved.
const char kFirstUseKeys[][14] = {"FisrtUseFace", "FisrtUseLogin", "FisrtUseGuide"};

// A received file may be opened only with one of these types.
const QSet<QString>& openableExtensions()
{
    // Entries are lower case and have no dot, because extensionOf returns them in that form.
    static const QSet<QString> extensions{
        // documents
        QStringLiteral("pdf"), QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("rtf"),
        QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("xls"), QStringLiteral("xlsx"),
        QStringLiteral("ppt"), QStringLiteral("pptx"), QStringLiteral("numbers"), QStringLiteral("pages"),
        QStringLiteral("key"),
        // pictures
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
        QStringLiteral("bmp"), QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("heic"),
        QStringLiteral("webp"),
        // audio
        QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("m4a"), QStringLiteral("aac"),
        QStringLiteral("amr"),
        // video
        QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"), QStringLiteral("3gp"),
        QStringLiteral("avi")};
    return extensions;
}

// The text after the last "." (the whole path without one), lower-cased.
QString extensionOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).toLower();
}

// Programs whatever their name: executable files, scripts and binaries.
bool looksExecutable(const QFileInfo& file)
{
    if (file.isExecutable())
        return true;
    QFile f(file.filePath());
    // A file that cannot be read cannot be judged, so it counts as a program and is refused.
    if (!f.open(QIODevice::ReadOnly))
        return true;
    const QByteArray head = f.read(4);
    // The ELF literal is split because a hex escape would otherwise take the E as another digit. A
    // file shorter than a marker simply does not match it.
    return head.startsWith("#!") || head.startsWith("\x7f" "ELF") || head.startsWith("MZ");
}

std::optional<QDateTime> readTime(const QString& time)
{
    const QDateTime date = QDateTime::fromString(time, QString::fromLatin1(kTimeFormat));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Where a message time lies for the list and chat texts: 48 hours old or
// more; else by calendar days back from today (the seconds between the two
// midnights): the same day (or later), the day before, or further.
enum class Day { Old, Today, Yesterday, TwoDaysBack };

Day dayOf(const QDateTime& date, const QDateTime& now)
{
    // Age is tested before calendar days. At 09:00 on 10 May, a time of 08:00 on 8 May is 49 hours
    // old and gives Old, while 10:00 on 8 May is 47 hours old and gives TwoDaysBack.
    if (date.secsTo(now) >= kTwoDays)
        return Day::Old;
    const qint64 back = QDateTime(date.date(), QTime(0, 0)).secsTo(QDateTime(now.date(), QTime(0, 0)));
    // A time in the future gives zero or a negative distance and so lands in Today.
    if (back < kDay)
        return Day::Today;
    return back == kDay ? Day::Yesterday : Day::TwoDaysBack;
}

QString plistFile(const QString& name) { return name + QStringLiteral(".plist"); }

std::optional<QVariantMap> resourceDictionary(const QString& name)
{
    const std::optional<QByteArray> bytes =
        SandboxFile::GetDataForResource(plistFile(name), QStringLiteral("data"));
    if (!bytes)
        return std::nullopt;
    const QVariant value = PropertyList::fromXmlData(*bytes);
    // A list whose root is not a dictionary gives no value instead of an empty map, so the callers
    // write no file for it.
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

} // namespace

// --- Application and screens ------------------------------------------------

AppContext* Utils::appDelegate()
{
    // The cast gives null when there is no delegate or it is not an AppContext; getQzId turns that
    // into an empty text.
    return dynamic_cast<AppContext*>(UIApplication::sharedApplication().delegate());
}

QString Utils::getQzId()
{
    AppContext* delegate = appDelegate();
    return delegate ? delegate->qzId() : QString();
}

UIViewController* Utils::nextViewController(const QString& identifier)
{
    return nextViewController(identifier, QStringLiteral("Main"));
}

UIViewController* Utils::nextViewController(const QString& identifier, const QString& storyBoardName)
{
    return ResourceRegistry::shared().instantiateStoryboardScreen(storyBoardName, identifier);
}

// --- Times ------------------------------------------------------------------

QString Utils::fixStringForDate(const QDateTime& date) { return date.toString(QString::fromLatin1(kTimeFormat)); }

QString Utils::dateFromString(const QString& time, const QDateTime& now)
{
    const std::optional<QDateTime> date = readTime(time);
    if (!date)
        return {};
    // This counts elapsed seconds, not calendar days, and the divisions round down: 119 seconds
    // read as 1 minute and 7199 as 1 hour. A future time has a negative age and falls into the
    // first case. From seven days on, the plain date is shown.
    const qint64 age = date->secsTo(now);
    if (age < 60)
        return QStringLiteral("刚刚");
    if (age < 3600)
        return QStringLiteral("%1分钟前").arg(age / 60);
    if (age < kDay)
        return QStringLiteral("%1小时前").arg(age / 3600);
    if (age < 7 * kDay)
        return QStringLiteral("%1天前").arg(age / kDay);
    return date->toString(QStringLiteral("yyyy.MM.dd"));
}

QString Utils::dateFromStringMessage(const QString& time, const QDateTime& now)
{
    const std::optional<QDateTime> date = readTime(time);
    if (!date)
        return {};
    // Old shows the date without a clock time. TwoDaysBack leaves the switch for the month and day
    // form after it.
    switch (dayOf(*date, now)) {
    case Day::Old:
        return date->toString(QStringLiteral("yyyy-MM-dd"));
    case Day::Today:
        return date->toString(QStringLiteral("HH:mm"));
    case Day::Yesterday:
        return QStringLiteral("昨天");
    case Day::TwoDaysBack:
        break;
    }
    return date->toString(QStringLiteral("MM-dd HH:mm:ss"));
}

QString Utils::dateFromStringMessageDialog(const QString& time, const QDateTime& now)
{
    const std::optional<QDateTime> date = readTime(time);
    if (!date)
        return {};
    const QString clock = date->toString(QStringLiteral("HH:mm"));
    switch (dayOf(*date, now)) {
    case Day::Today:
        return QStringLiteral("今天 %1").arg(clock);
    case Day::Yesterday:
        return QStringLiteral("昨天 %1").arg(clock);
    // Both older cases share the full date and time here, unlike in the list text, which tells
    // them apart.
    case Day::Old:
    case Day::TwoDaysBack:
        break;
    }
    return date->toString(QString::fromLatin1(kTimeFormat));
}

// --- Texts ------------------------------------------------------------------

QString Utils::processMessageContent(const QString& text)
{
    // A preview shows a line or two: a very long text is cut first, so its
    // rewriting costs no more than a short one's.
    NSMutableAttributedString content(VKRichTextView::boundedText(text));
    // The runs are made in the content itself, so its text must be read after this call. The
    // caller gets plain characters, without the red.
    VKRichTextView::createTextRunsWithAttString(content, VKRichTextView::kRunTypeShortURL | VKRichTextView::kRunTypeAt,
                                                Style::redColor());
    return content.string();
}

bool Utils::isMobileNumber(const QString& text)
{
    // The pattern is compiled once and anchored at both ends, so a number inside a longer text
    // does not count.
    static const QRegularExpression mobile(QRegularExpression::anchoredPattern(QString::fromLatin1(kMobilePattern)));
    return mobile.match(text).hasMatch();
}

bool Utils::isAvailableEmail(const QString& text)
{
    static const QRegularExpression email(QRegularExpression::anchoredPattern(QString::fromLatin1(kEmailPattern)));
    return email.match(text).hasMatch();
}

QString Utils::proccessPhone(const QString& text)
{
    // Each run of digits is joined to the one before: "+86 138-1234-5678" becomes "8613812345678",
    // a form isMobileNumber accepts.
    static const QRegularExpression digits(QStringLiteral("([0-9]+)"));
    QString joined;
    QRegularExpressionMatchIterator it = digits.globalMatch(text);
    while (it.hasNext())
        joined += it.next().captured(1);
    return joined;
}

QString Utils::removeSpaceAndNewline(const QString& text)
{
    // Trimming takes newlines and other white space off the two ends; the removal then drops
    // ordinary spaces inside. A newline in the middle stays: " a b\nc\n" becomes "ab\nc".
    QString trimmed = text.trimmed();
    return trimmed.remove(QLatin1Char(' '));
}

// --- JSON -------------------------------------------------------------------

QVariant Utils::toJson(const QByteArray& data) { return ReplyDecoding::parseJson(data); }

QByteArray Utils::requestJson(const QVariant& object)
{
    ZQLog(QStringLiteral("system version %1").arg(AppConfig::shared().systemVersion()));
    return toJSONData(object);
}

QByteArray Utils::toJSONData(const QVariant& object)
{
    // The root of a QJsonDocument is an object or an array, so a bare text, number or invalid
    // value gives empty bytes.
    const int type = object.typeId();
    if (type != QMetaType::QVariantMap && type != QMetaType::QVariantList &&
        type != QMetaType::QStringList)
        return {};
    const QByteArray json = QJsonDocument::fromVariant(object).toJson(QJsonDocument::Indented);
    return json.isEmpty() ? QByteArray() : json;
}

// --- Alerts and toasts ------------------------------------------------------

void Utils::showAlart(const QString& title, const QString& message)
{
    Dispatch::sync([title, message] { UIAlertView::showWithTitle(title, message, QStringLiteral("确定"), {}, {}); });
}

void Utils::showError(UIView* view, const QString& message)
{
    if (!view)
        return;
    constexpr double kWidth = 100;
    constexpr double kHeight = 80;
    // The position comes from the screen but is applied in the coordinates of the given view, so
    // the box is centred on screen when that view fills it.
    const QRectF screen = UIScreen::mainScreen().bounds();
    auto* box = new UIView(QRectF((screen.width() - kWidth) / 2, (screen.height() - kHeight) / 2, kWidth, kHeight));
    box->setBackgroundColor(Style::blackColor());
    box->setCornerRadius(10);
    box->setAlpha(0.5);
    auto* label = new UILabel;
    label->setText(message);
    label->setTextColor(Style::grayColor());
    // The label must have its size before it is centred, since the centre is placed from that
    // size.
    label->sizeToFit();
    box->addSubview(label);
    label->setCenter(QPointF(kWidth / 2, kHeight / 2));
    view->addSubview(box);
    // The box is the context of the delayed block, so the block is dropped if the box is destroyed
    // with its parent within the half second.
    Dispatch::after(500, box, [box] { box->removeFromSuperview(); });
}

// --- Images -----------------------------------------------------------------

UIImage Utils::imageWithImage(const UIImage& image, const QSizeF& scaledToSize)
{
    // With scale 1 the result has as many pixels as the size says. The image fills the whole
    // target, so its proportions become those of scaledToSize.
    return UIImage::render(scaledToSize, 1, [&](QPainter& painter) { image.draw(painter, QRectF(QPointF(), scaledToSize)); });
}

UIImage Utils::imageWithWidth(double width, double height, double red, double green, double blue, double alpha)
{
    const QSizeF size(width, height);
    return UIImage::render(size, Style::kScreenScale, [&](QPainter& painter) {
        // The colour parts are fractions from 0 to 1, not 0 to 255.
        painter.fillRect(QRectF(QPointF(), size), QColor::fromRgbF(red, green, blue, alpha));
    });
}

UIImage Utils::createRoundedRectImage(const UIImage& image, const QSizeF& size, int radius)
{
    // Fractions are cut off, not rounded: 50.9 becomes 50.
    const QSizeF pixels(static_cast<int>(size.width()), static_cast<int>(size.height()));
    return UIImage::render(pixels, 1, [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(QPointF(), pixels), radius, radius);
        // The clip has to be set before drawing, as it does not affect what is already painted.
        // The corners outside it receive nothing from the image.
        painter.setClipPath(clip);
        image.draw(painter, QRectF(QPointF(), pixels));
    });
}

// --- Names of media files ---------------------------------------------------

namespace {

// The number before the unit letter of a part ("640w" -> 640), after the
// last "/" of the part.
double leadingNumber(const QString& part)
{
    QString number = part.mid(part.lastIndexOf(QLatin1Char('/')) + 1);
    // The last character is dropped unseen, so the part must end in a unit letter: "640" without
    // one would read 64. Text that is no number reads 0.
    number.chop(1);
    return number.toDouble();
}

} // namespace

double Utils::stringToLength(const QString& name)
{
    const QStringList parts = name.split(QLatin1Char('_'));
    // A name without "_" gets 15. With one, the first part decides: "a/12s_b" gives 12, and an
    // unreadable number gives 0, not 15.
    if (parts.size() < 2)
        return 15.0;
    return leadingNumber(parts.at(0));
}

QSizeF Utils::stringToSize(const QString& name)
{
    const QSizeF fallback(100, 100);
    const QStringList parts = name.split(QLatin1Char('_'));
    if (parts.size() < 3)
        return fallback;
    const double w = leadingNumber(parts.at(0));
    QString second = parts.at(1);
    second.chop(1);
    const double h = second.toDouble();
    // Unreadable numbers arrive here as 0, so they take the fallback too, and the divisions below
    // never divide by zero.
    if (w == 0 || h == 0)
        return fallback;
    const double limit = UIScreen::mainScreen().bounds().width() - 80 - 90;
    // The height is brought to 100 and the width follows: "640w_480h_x" gives about 133 by 100.
    if (h > 100)
        return QSizeF(w / h * 100, 100);
    // Reached with a height of 100 or less. On a screen 390 wide the limit is 220, so "440w_80h_x"
    // becomes 220 by 40.
    if (w > limit)
        return QSizeF(limit, h / w * limit);
    return QSizeF(w, h);
}

QString Utils::resourceName(const QString& name) { return name + QLatin1Char('7'); }

bool Utils::isFirstUse(const QString& key)
{
    UserDefaults& defaults = UserDefaults::standard();
    bool allUsed = true;
    for (const char* used : kFirstUseKeys)
        allUsed = allUsed && defaults.stringForKey(QString::fromLatin1(used)) == QLatin1String("NO");
    if (allUsed)
        return false;
    defaults.setObject(key, QStringLiteral("NO"));
    defaults.synchronize();
    return true;
}

// --- Property lists ---------------------------------------------------------

void Utils::creatPlist(const QString& name)
{
    const std::optional<QVariantMap> dictionary = resourceDictionary(name);
    if (!dictionary)
        return;
    const bool saved = SandboxFile::WriteFileDictionary(*dictionary, SandboxFile::GetPathForDocuments(plistFile(name)));
    ZQLog(saved ? QStringLiteral("保存成功！！") : QStringLiteral("不成功"));
}

std::optional<QVariantMap> Utils::getDataFromPlist(const QString& name)
{
    // The documents copy is read, not the bundled resource, so there is no value until a file has
    // been written there.
    const std::optional<QByteArray> bytes = SandboxFile::GetDataForPath(SandboxFile::GetPathForDocuments(plistFile(name)));
    if (!bytes)
        return std::nullopt;
    const QVariant value = PropertyList::fromXmlData(*bytes);
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

void Utils::addDataToPlist(const QString& name, const QVariantList& data)
{
    // The base is the bundled resource, not the documents copy, so a call writes the resource plus
    // the entries of this call.
    std::optional<QVariantMap> resource = resourceDictionary(name);
    if (!resource)
        return;
    QVariantMap& dictionary = *resource;
    for (const QVariant& entry : data) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap item = entry.toMap();
        // The name is the key and the id the value. A name already present, from the resource or
        // from an earlier entry, takes the newer id.
        dictionary.insert(item.value(QStringLiteral("class_name")).toString(), item.value(QStringLiteral("class_id")));
    }
    SandboxFile::WriteFileDictionary(dictionary, SandboxFile::GetPathForDocuments(plistFile(name)));
}

// --- Files ------------------------------------------------------------------

bool Utils::isOpenableFile(const QString& path)
{
    const QFileInfo file(path);
    // QFileInfo follows links here, so a link whose target is gone is refused, as is a folder.
    if (!file.exists() || !file.isFile())
        return false;
    // A link is judged by what it points at as well.
    const QString target = file.canonicalFilePath();
    const QSet<QString>& openable = openableExtensions();
    // Both names must carry a listed type: a link called a.pdf that points at run.sh is refused,
    // and so is a link called run.sh that points at a.pdf.
    if (!openable.contains(extensionOf(path)) || !openable.contains(extensionOf(target)))
        return false;
    // The type is only a name, so the target's permissions and first bytes are looked at as well.
    return !looksExecutable(QFileInfo(target));
}

bool Utils::openFilePath(const QString& path, const QVariant&, QObject*)
{
    if (!isOpenableFile(path)) {
        ZQLog(QStringLiteral("not opening a file of this type: %1").arg(QFileInfo(path).fileName()));
        return false;
    }
    // While opened addresses are being recorded, an accepted file reports success without being
    // opened. The type check has already run by then.
    if (UIApplication::sharedApplication().recordsOpenedURLs())
        return true;
    // The resolved path is opened, the same target the check examined, and not the link.
    // fromLocalFile keeps characters such as "#" in a file name from being read as parts of a URL.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()));
}
