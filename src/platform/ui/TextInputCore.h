#pragma once

#include "ui/NSAttributedString.h"

#include <QString>
#include <Qt>
#include <functional>
#include <optional>

class QWidget;
class UIView;

// The editing rules text fields and text views share. An edit by the user
// (typing, deleting, pasting, an input method's commit) is first offered to
// the delegate as one replaced range; a refused edit is undone. Only user
// edits raise the change notice, never a text set from code. While an input
// method composes, its composition is the marked text: it is part of the
// text (at the cursor) and raises the change notice, but it is offered to
// the delegate only when committed.
class TextInputCore {
public:
    struct Edit {
        NSRange range;    // in the text before the edit
        QString text;     // what replaces it
    };
    // The single replacement that turns `before` into `after`, with the
    // cursor at `cursorAfter` in `after` telling repeated characters apart.
    static Edit diff(const QString& before, const QString& after, int cursorAfter);

    virtual ~TextInputCore();

    // The committed text with the marked text at its place.
    QString composedText() const;
    QString markedText() const;
    // The marked text's range in composedText(); empty while nothing is marked.
    std::optional<NSRange> markedTextRange() const;

protected:
    // The editor widget's committed text and cursor (UTF-16 units).
    virtual QString editorText() const = 0;
    virtual int editorCursor() const = 0;
    // Puts text and cursor back into the editor without raising any notice.
    virtual void restoreEditor(const QString& text, int cursor) = 0;
    // The delegate's veto.
    virtual bool shouldChangeText(NSRange range, const QString& text) = 0;
    // The events and the notification of a user edit.
    virtual void didChangeByUser() = 0;

    // The editor's text changed through the user.
    void editorEdited();
    // The input method's composition changed (empty: it ended).
    void editorPreeditChanged(const QString& preedit);
    // A text set from code: no delegate, no notice, the composition ends.
    void textSetByCode(const QString& text);

    // The first-responder flow. Beginning asks `shouldBegin`, takes over
    // from the current first responder, focuses `editor`, calls `didBegin`
    // (the delegate and the begin event), posts `notice` and raises the
    // keyboard. Ending asks `shouldEnd`, commits the marked text, calls
    // `didEnd`, posts `notice` and lowers the keyboard.
    bool isEditingText() const;
    bool startEditing(UIView* input, QWidget* editor, const std::function<bool()>& shouldBegin,
                      const std::function<void()>& didBegin, const char* notice);
    bool finishEditing(UIView* input, QWidget* editor, const std::function<bool()>& shouldEnd,
                    const std::function<void()>& didEnd, const char* notice);
    // The editor got the keyboard focus (a click): editing begins, or the
    // focus goes again when the input may not begin.
    void editorFocused(UIView* input, QWidget* editor, Qt::FocusReason reason);
    // Ends editing without asking anyone (the input is going away).
    void abandonEditing(UIView* input);
    // Posts a notice of the input.
    static void postNotice(const char* name, UIView* input);

private:
    QString committed_;
    QString marked_;
    int markedAt_ = 0;
    bool editing_ = false;
};
