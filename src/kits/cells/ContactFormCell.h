#pragma once

#include "ui/UITableViewCell.h"
#include "ui/UITextField.h"

#include <QString>
#include <functional>
#include <memory>

class UIImageView;
class QObject;
class UIView;
class ZQNewContactGetResult;

// What the rows of the contact form share: the contact record they show and
// write into (one object with the form), the callback that hands it back to
// the form after a change, and the arrow a row hides when it cannot be
// chosen. Main thread.
class ContactFormCell : public UITableViewCell, public UITextFieldDelegate {
    Q_OBJECT
public:
    // The factory of a cell's resource: the cell with its reuse identifier.
    template <typename Cell>
    static UIView* make(QObject*)
    {
        return new Cell(CellStyle::Default, QString::fromLatin1(Cell::kReuseIdentifier));
    }

    using BackDateStr = std::function<void(const std::shared_ptr<ZQNewContactGetResult>& record)>;

    ContactFormCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);
    ~ContactFormCell() override;

    BackDateStr backDateStr;
    // Hands the kept record to `backDateStr`, when both are there.
    void backData();
    std::shared_ptr<ZQNewContactGetResult> record() const { return record_; }
    // Hides the row's arrow (rows without one ignore it).
    virtual void isHidden(bool hidden);
    using UITableViewCell::isHidden;

    // A typed text as it is stored: white space and line ends trimmed.
    static QString trimmedText(const QString& text);
    // The return key ends typing.
    bool textFieldShouldReturn(UITextField* textField) override;

protected:
    // The arrow at the right edge, 8 x 14, with its normal and highlighted pictures.
    UIImageView* makeArrow(const QString& normal, const QString& highlighted, UIView* parent = nullptr);
    void placeArrow(UIImageView* arrow);
    // A row icon at x 15, at its own size, centred in the height.
    void placeIcon(UIImageView* icon);

    std::shared_ptr<ZQNewContactGetResult> record_;
};
