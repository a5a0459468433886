#pragma once

#include "toolkit/richtext/VKRichTextView.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITableViewCell.h"

#include <QPointer>
#include <functional>
#include <memory>

class UIImageView;
class UILabel;
class ZQTarnNoticeListModel;

// One notice of the notice list: its icon (by `Ico`, unread or read), its
// text with emoji and links, its time and, where it leads somewhere, an
// arrow. A notice that leads nowhere (`ObjType` "0") takes no touches, not
// even on its links. Made from its resource "ZQMyNotiTableViewCell".
class ZQMyNotiTableViewCell final : public UITableViewCell, public VKRichTextViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQMyNotiTableViewCell";
    static constexpr const char* kReuseIdentifier = "CELL";
    static constexpr double kTextX = 38;
    static constexpr double kTextY = 9;
    // The row is the text's height and this.
    static constexpr double kRowPadding = 40;
    // The text is this much narrower than the screen.
    static constexpr double kTextInset = 63;
    static constexpr double kFontSize = 14;

    explicit ZQMyNotiTableViewCell(QWidget* parent = nullptr);
    ~ZQMyNotiTableViewCell() override;

    void handleData(const std::shared_ptr<ZQTarnNoticeListModel>& notice);
    // The icon of a notice: the base name of `Ico` and "_n" unread, "_h"
    // read; an unknown code gives "list_img_134" either way.
    static QString setIco(qint64 Ico, qint64 isRead);
    // The laid-out height of a notice text in a row of a screen that wide:
    // the label's own measure, so the row holds what the label draws.
    static int textHeightFor(const QString& content, double screenWidth);
    // The notice text as the label gets it in a text `textWidth` wide: no
    // line starts with closing punctuation (”, ）, 。, ，...), the character
    // before it goes down with it (a line separator before that character).
    static QString shownContent(const QString& content, double textWidth);

    // A tap on the text outside its links is a tap on the row: the text's
    // own recogniser takes it from the table.
    std::function<void()> rowTapped;

    VKRichTextView* contentLabel() const { return contentLabel_; }
    UIImageView* iconView() const { return iconView_; }
    UILabel* timeLabel() const { return timeLabel_; }
    UIImageView* arrowView() const { return arrowView_; }

    void setHighlighted(bool highlighted, bool animated = false) override;
    // A web address opens in the system browser ("http://" put in front
    // when the text holds no "http"), and only when it then is http or
    // https; other runs do nothing; outside a run the row is tapped.
    void touchEndRun(VKRichTextView* view, const VKRichTextRunPtr& run) override;

protected:
    void layoutSubviews() override;

private:
    QPointer<UIImageView> iconView_;
    QPointer<UILabel> timeLabel_;
    QPointer<UIImageView> arrowView_;
    QPointer<VKRichTextView> contentLabel_;
    int textHeight_ = 0;
    // The notice's own text, and the width its shown text was broken for.
    QString content_;
    double shownWidth_ = -1;
};
