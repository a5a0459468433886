/*
 * Tracks which text input is being edited and whether the keyboard counts as shown, and announces
 * each move. An input asks inputWillBecomeFirstResponder() first, then reports through the two
 * "did" methods, which update firstResponder_ and call post(). post() changes visible_, from which
 * frame() is worked out, and sends the notices.
 */
#include "ui/Keyboard.h"

#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "ui/Style.h"
#include "ui/UIView.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLocale>

Keyboard& Keyboard::sharedKeyboard()
{
    static Keyboard keyboard;
    return keyboard;
}

bool Keyboard::isVisible() const { return visible_; }

QRectF Keyboard::frame() const { return visible_ ? shownFrame() : hiddenFrame(); }

QRectF Keyboard::shownFrame()
{
    // The top edge is the screen height less the keyboard's: 568 - 216 = 352.
    return QRectF(0, Style::kScreenHeight - Style::kKeyboardHeight, Style::kScreenWidth,
                  Style::kKeyboardHeight);
}

QRectF Keyboard::hiddenFrame()
{
    return QRectF(0, Style::kScreenHeight, Style::kScreenWidth, Style::kKeyboardHeight);
}

UIView* Keyboard::firstResponder() const { return firstResponder_; }

QString Keyboard::primaryLanguage() const
{
    // A language set by hand wins; otherwise the input method's locale is used, or the system's
    // when there is no input method.
    if (!language_.isEmpty()) return language_;
    return languageForLocale(QGuiApplication::inputMethod() ? QGuiApplication::inputMethod()->locale()
                                                            : QLocale::system());
}

QString Keyboard::languageForLocale(const QLocale& locale)
{
    // The script decides, not the region: any Chinese locale not in the traditional script gives
    // "zh-Hans".
    if (locale.language() == QLocale::Chinese) {
        // Hong Kong, Macau and Taiwan default to the traditional script.
        return locale.script() == QLocale::TraditionalChineseScript ? QStringLiteral("zh-Hant")
                                                                     : QStringLiteral("zh-Hans");
    }
    // Language and region, as the phone names other input modes ("en-US").
    return locale.name().replace(u'_', u'-');
}

void Keyboard::setPrimaryLanguage(const QString& language) { language_ = language; }

bool Keyboard::inputWillBecomeFirstResponder(UIView* input)
{
    // With no current input, or the same one asking again, nobody has to resign.
    if (!firstResponder_ || firstResponder_ == input) return true;
    // The keyboard stays up while editing moves to another input.
    switching_ = true;
    // When the old input reports its resignation during this call, inputDidResignFirstResponder()
    // sees switching_ and posts no hide. The flag is cleared even if the input refuses.
    const bool resigned = firstResponder_->resignFirstResponder();
    switching_ = false;
    return resigned;
}

void Keyboard::inputDidBecomeFirstResponder(UIView* input)
{
    firstResponder_ = input;
    // Posted even if already shown; the begin and end frames are then equal.
    post(true);
}

void Keyboard::inputDidResignFirstResponder(UIView* input)
{
    // A late report from an input that has already been replaced must not hide the keyboard of its
    // successor.
    if (firstResponder_ != input) return;
    firstResponder_ = nullptr;
    if (!switching_) post(false);
}

void Keyboard::post(bool show)
{
    // Read before visible_ changes, because frame() depends on it: on showing from hidden, y goes
    // from 568 here to 352 in `end`.
    const QRectF begin = frame();
    visible_ = show;
    const QRectF end = frame();
    const QVariantMap info{
        {QString::fromLatin1(kFrameBeginUserInfoKey), begin},
        {QString::fromLatin1(kFrameEndUserInfoKey), end},
        {QString::fromLatin1(kAnimationDurationUserInfoKey), kAnimationDuration},
        {QString::fromLatin1(kAnimationCurveUserInfoKey), kAnimationCurve},
    };
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(QString::fromLatin1(kWillChangeFrameNotification), {}, info);
    center.post(QString::fromLatin1(show ? kWillShowNotification : kWillHideNotification), {}, info);
    // The "did" notices follow once the keyboard has (notionally) moved.
    Dispatch::async([info, show] {
        // `info` and `show` were captured by value, so these notices describe this move even if
        // another has begun since.
        NotificationCenter& c = NotificationCenter::defaultCenter();
        c.post(QString::fromLatin1(kDidChangeFrameNotification), {}, info);
        c.post(QString::fromLatin1(show ? kDidShowNotification : kDidHideNotification), {}, info);
    });
}

void Keyboard::reset()
{
    // Clears the state silently: no notice is posted and the input is not asked to resign.
    firstResponder_ = nullptr;
    visible_ = false;
    switching_ = false;
    language_.clear();
}
