#pragma once

#include "ui/UILabel.h"
#include "ui/UIView.h"

#include <QPointer>

class UILabel;

// A section header strip of the dashboard: light grey with a hairline
// border, optionally a centred red pill label.
class ZQHomeRecorderFiveRowView final : public UIView {
    Q_OBJECT
public:
    explicit ZQHomeRecorderFiveRowView(const QRectF& frame, QWidget* parent = nullptr);
    ~ZQHomeRecorderFiveRowView() override;

    bool h_haveLable() const { return h_haveLable_; }
    // Yes makes the label (once); no only stores the flag.
    void setH_haveLable(bool have);
    QString h_text() const { return h_text_; }
    // Shows the text in the label, sized to fit and centred with 15 points
    // of padding, 8 points from the top, 20 high.
    void setH_text(const QString& text);
    UILabel* h_timeLable() const { return h_timeLable_; }

private:
    bool h_haveLable_ = false;
    QString h_text_;
    QPointer<UILabel> h_timeLable_;
};
