/*
 * Holds the last accepted text and compares the editor's text with it to find what the user
 * changed. An open composition is kept beside that text and joined to it on reading. Starting and
 * finishing run through callbacks, notices and the keyboard, any of which may run foreign code.
 * The editing flag is therefore switched before the focus moves, and a guarded pointer tells
 * whether the input still exists.
 */
#include "ui/TextInputCore.h"

#include "foundation/NotificationCenter.h"
#include "ui/Keyboard.h"
#include "ui/UIView.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QPointer>

TextInputCore::~TextInputCore() = default;

// The tail is matched first, then the head. Turning "aa" into "aaa" with the cursor at 1 gives an
// insertion at 0; with the cursor at 3 no tail is allowed, and the insertion lies at 2.
TextInputCore::Edit TextInputCore::diff(const QString& before, const QString& after, int cursorAfter)
{
    const int lb = int(before.size());
    const int la = int(after.size());
    const int shorter = qMin(lb, la);
    cursorAfter = qBound(0, cursorAfter, la);

    // The unchanged tail ends no earlier than the cursor.
    int suffix = 0;
    const int maxSuffix = qMin(shorter, la - cursorAfter);
    while (suffix < maxSuffix && before.at(lb - 1 - suffix) == after.at(la - 1 - suffix)) ++suffix;
    int prefix = 0;
    // Leaves out what the tail has claimed; otherwise repeated characters could count twice and
    // the range length turn negative.
    const int maxPrefix = shorter - suffix;
    while (prefix < maxPrefix && before.at(prefix) == after.at(prefix)) ++prefix;

    // Never split a surrogate pair.
    if (prefix > 0 && before.at(prefix - 1).isHighSurrogate()) --prefix;
    // Two pairs may share just their low half; giving it back makes the edit replace the whole
    // pair.
    if (suffix > 0 && lb - suffix < lb && before.at(lb - suffix).isLowSurrogate()) --suffix;

    Edit edit;
    edit.range = {prefix, lb - prefix - suffix};
    edit.text = after.mid(prefix, la - prefix - suffix);
    return edit;
}

QString TextInputCore::composedText() const
{
    if (marked_.isEmpty()) return committed_;
    QString text = committed_;
    // markedAt_ comes from the editor's cursor, so it is clamped to the committed text.
    // markedTextRange() clamps alike, which keeps the two in agreement.
    text.insert(qBound(0, markedAt_, int(text.size())), marked_);
    return text;
}

QString TextInputCore::markedText() const { return marked_; }

std::optional<NSRange> TextInputCore::markedTextRange() const
{
    if (marked_.isEmpty()) return std::nullopt;
    return NSRange{qBound(0, markedAt_, int(committed_.size())), int(marked_.size())};
}

void TextInputCore::editorEdited()
{
    // A copy, because the delegate may change committed_ while it is asked.
    const QString before = committed_;
    const QString after = editorText();
    if (after == before) return;
    const Edit edit = diff(before, after, editorCursor());
    // The commit of a composition replaces it: the marked text is gone either way.
    marked_.clear();
    if (!shouldChangeText(edit.range, edit.text)) {
        // The delegate may have set a text of its own meanwhile; that one stays.
        restoreEditor(committed_, committed_ == before ? edit.range.end() : int(committed_.size()));
        return;
    }
    // Set before the notice, so that whoever reads the text there gets the new one.
    committed_ = after;
    didChangeByUser();
}

void TextInputCore::editorPreeditChanged(const QString& preedit)
{
    if (preedit == marked_) return;
    // Taken just when a composition starts; later changes to it keep the place.
    if (marked_.isEmpty()) markedAt_ = editorCursor();
    marked_ = preedit;
    didChangeByUser();
}

void TextInputCore::textSetByCode(const QString& text)
{
    // Without this the next editorEdited() would report the code's change as the user's.
    committed_ = text;
    marked_.clear();
}

bool TextInputCore::isEditingText() const { return editing_; }

bool TextInputCore::startEditing(UIView* input, QWidget* editor, const std::function<bool()>& shouldBegin,
                                 const std::function<void()>& didBegin, const char* notice)
{
    if (editing_) return true;
    if (!input->canBecomeFirstResponder()) return false;
    if (shouldBegin && !shouldBegin()) return false;
    QPointer<UIView> guard(input);
    if (!Keyboard::sharedKeyboard().inputWillBecomeFirstResponder(input) || !guard) return false;
    // Set before the focus moves, so that editorFocused() returns at once if the focus change
    // calls it.
    editing_ = true;
    if (!editor->hasFocus()) editor->setFocus(Qt::OtherFocusReason);
    input->update();
    if (didBegin) didBegin();
    if (!guard) return true;
    postNotice(notice, input);
    // The callback or a listener may have ended editing already; then the keyboard is not told
    // that it began.
    if (guard && editing_) Keyboard::sharedKeyboard().inputDidBecomeFirstResponder(input);
    return true;
}

bool TextInputCore::finishEditing(UIView* input, QWidget* editor, const std::function<bool()>& shouldEnd,
                               const std::function<void()>& didEnd, const char* notice)
{
    if (!editing_) return true;
    if (shouldEnd && !shouldEnd()) return false;
    QPointer<UIView> guard(input);
    // Leaving the input commits what the input method has composed.
    if (!marked_.isEmpty()) {
        QInputMethodEvent commit;
        commit.setCommitString(marked_);
        // Delivered before the call returns, so the commit is handled while editing_ is still
        // true.
        QCoreApplication::sendEvent(editor, &commit);
        if (!guard) return true;
        marked_.clear();
    }
    // Cleared before the focus goes, so a nested finishEditing() returns at once.
    editing_ = false;
    if (editor->hasFocus()) editor->clearFocus();
    input->update();
    if (didEnd) didEnd();
    if (!guard) return true;
    postNotice(notice, input);
    if (guard) Keyboard::sharedKeyboard().inputDidResignFirstResponder(input);
    return true;
}

void TextInputCore::editorFocused(UIView* input, QWidget* editor, Qt::FocusReason reason)
{
    if (editing_) return;
    // Only a tap (or code) starts editing; the focus a window hands back on
    // activation does not.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !input->becomeFirstResponder())
        editor->clearFocus();
}

void TextInputCore::abandonEditing(UIView* input)
{
    // Uncommitted marked text is not sent to the editor here, unlike in finishEditing().
    if (!editing_) return;
    editing_ = false;
    Keyboard::sharedKeyboard().inputDidResignFirstResponder(input);
}

void TextInputCore::postNotice(const char* name, UIView* input)
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(name),
                                             QVariant::fromValue<QObject*>(input));
}
