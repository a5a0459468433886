#pragma once

#include "ui/UIImage.h"

#include <QByteArray>
#include <QDateTime>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

class AppContext;
class QObject;
class UIView;
class UIViewController;

// Helpers the messenger's screens, services and records share. Class
// operations only; they run on the caller's thread unless said otherwise.
class Utils final {
public:
    Utils() = delete;

    // --- Application and screens.
    // The application's delegate as AppContext; null while it has none.
    static AppContext* appDelegate();
    // The current space (company) id: the delegate's account record's
    // "qz_id"; empty without a delegate or a stored account.
    static QString getQzId();
    // The screen registered under `identifier` in the storyboard "Main" (or
    // the one named); null (logged) for an unknown name.
    static UIViewController* nextViewController(const QString& identifier);
    static UIViewController* nextViewController(const QString& identifier, const QString& storyBoardName);

    // --- Times. Texts are "yyyy-MM-dd HH:mm:ss" in the device's time zone;
    // a text that does not read so gives "". `now` is the current time.
    static QString fixStringForDate(const QDateTime& date);
    // "刚刚", "N分钟前", "N小时前", "N天前", then "yyyy.MM.dd".
    static QString dateFromString(const QString& time, const QDateTime& now = QDateTime::currentDateTime());
    // Conversation lists: "HH:mm" today, "昨天", "MM-dd HH:mm:ss" two days
    // back within 48 hours, else "yyyy-MM-dd".
    static QString dateFromStringMessage(const QString& time, const QDateTime& now = QDateTime::currentDateTime());
    // Chat time lines: "今天 HH:mm", "昨天 HH:mm", else "yyyy-MM-dd HH:mm:ss".
    static QString dateFromStringMessageDialog(const QString& time, const QDateTime& now = QDateTime::currentDateTime());

    // --- Texts.
    // A message's preview: web addresses (with the blanks beside them)
    // become " 网页链接", mention tokens "@id@@name " become "@name ". A
    // text longer than VKRichTextView::kMaxLaidOutLength is cut to it, with "…".
    static QString processMessageContent(const QString& text);
    static bool isMobileNumber(const QString& text);
    static bool isAvailableEmail(const QString& text);
    // The digits of the text in order ("" without any).
    static QString proccessPhone(const QString& text);
    // Trimmed of blanks and line breaks at both ends, with the blanks inside
    // removed (line breaks inside stay).
    static QString removeSpaceAndNewline(const QString& text);

    // --- JSON.
    // The dictionary or list in the bytes; invalid when they are not JSON.
    static QVariant toJson(const QByteArray& data);
    // The dictionary or list as indented UTF-8 JSON; null bytes for anything
    // else.
    static QByteArray requestJson(const QVariant& object);
    // Indented JSON of a map or a list; empty for anything else.
    static QByteArray toJSONData(const QVariant& object);

    // --- Alerts and toasts (main thread).
    // An alert with one button "确定", shown on the main thread (from another
    // thread the call returns once it is on screen).
    static void showAlart(const QString& title, const QString& message);
    // A grey message in a dark box of 100 x 80 points centred on the screen,
    // over `view`, gone after half a second.
    static void showError(UIView* view, const QString& message);

    // --- Images.
    static UIImage imageWithImage(const UIImage& image, const QSizeF& scaledToSize);
    // A canvas of width x height points at the main screen's scale filled
    // with the colour (components 0..1).
    static UIImage imageWithWidth(double width, double height, double red, double green, double blue, double alpha);
    // The image drawn into size.width x size.height pixels clipped to a
    // rounded rectangle with corner `radius`.
    static UIImage createRoundedRectImage(const UIImage& image, const QSizeF& size, int radius);

    // --- Names of media files ("12s_<...>" lasts 12 seconds, "640w_480h_<...>"
    // measures 640 x 480).
    static double stringToLength(const QString& name);   // 15 without a length
    static QSizeF stringToSize(const QString& name);     // 100 x 100 without a size
    static QString resourceName(const QString& name);    // name + "7"

    // --- First use: false once "FisrtUseFace", "FisrtUseLogin" and
    // "FisrtUseGuide" are all "NO"; otherwise marks `key` used and answers true.
    static bool isFirstUse(const QString& key);

    // --- Property lists "<name>.plist" in the documents folder.
    // Copies the resource of that name there (nothing when it cannot be read).
    static void creatPlist(const QString& name);
    static std::optional<QVariantMap> getDataFromPlist(const QString& name);
    // The resource of that name with every entry's "class_id" stored under
    // its "class_name", written to the documents folder (nothing without
    // such a resource).
    static void addDataToPlist(const QString& name, const QVariantList& data);

    // --- Files. Opens a received file with the desktop's application for its
    // type, only when the type is a document, picture, audio or video type
    // (by extension, any case) and the file is no executable; never a
    // script or a desktop launcher. Answers whether it was opened. While the
    // application records opened addresses (tests) nothing is launched.
    // `by` and `fromVC` do not change what happens.
    static bool openFilePath(const QString& path, const QVariant& by = {}, QObject* fromVC = nullptr);
    // Whether openFilePath would open the file.
    static bool isOpenableFile(const QString& path);
};
