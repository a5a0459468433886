#pragma once

#include "ui/UIView.h"

#include <QPointer>
#include <QString>

class UILabel;

// A section header or footer of a table: a content view and a text label.
// The table makes one for each section that has a title and no view of its
// delegate; its look follows the table's style (a grey bar with bold text in
// plain tables, grey text above or below the group in grouped ones).
class UITableViewHeaderFooterView : public UIView {
    Q_OBJECT
public:
    enum class Kind { PlainHeader, PlainFooter, GroupedHeader, GroupedFooter };

    explicit UITableViewHeaderFooterView(const QString& reuseIdentifier = {}, QWidget* parent = nullptr);
    ~UITableViewHeaderFooterView() override;

    QString reuseIdentifier() const;
    UIView* contentView() const;
    UILabel* textLabel() const;
    UIView* backgroundView() const;
    void setBackgroundView(UIView* view);    // the view owns it

    Kind kind() const;
    void setKind(Kind kind);
    // The height a title needs in a table of `width` for a header or footer of `kind`.
    static double heightForTitle(Kind kind, const QString& title, double width);

    void layoutSubviews() override;

private:
    QString reuseIdentifier_;
    Kind kind_ = Kind::PlainHeader;
    UIView* contentView_ = nullptr;
    UILabel* textLabel_ = nullptr;
    QPointer<UIView> backgroundView_;
};
