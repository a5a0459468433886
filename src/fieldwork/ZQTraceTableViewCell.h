#pragma once

#include "ui/UITableViewCell.h"

#include <QPointer>
#include <memory>

class UIImageView;
class UILabel;
class UIView;
class ZQTraceModel;

// One check-in of the trace list: the icon (a place without a customer
// shows "list_img_14"), the place's name, its address and the time. A
// touched row turns its name green on the grey selected background; the
// swipe's delete button is 70 points wide, "删除" on the theme colour.
class ZQTraceTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQTraceTableViewCell";
    static constexpr const char* kReuseIdentifier = "CELL";
    static constexpr double kDeleteWidth = 70;
    // The layout's icon: a check-in at a customer.
    static constexpr const char* kCustomerIcon = "list_img_13";

    explicit ZQTraceTableViewCell(QWidget* parent = nullptr);
    ~ZQTraceTableViewCell() override;

    // A new cell from its layout resource.
    static ZQTraceTableViewCell* fromResource();

    QPointer<UIImageView> h_imgView;
    QPointer<UILabel> h_nameLable;
    QPointer<UILabel> h_adressLable;
    QPointer<UILabel> h_timeLable;

    void handleDataWithModel(const std::shared_ptr<ZQTraceModel>& model);
    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;
    void willTransitionToState(int state) override;
    // Restyles the delete confirmation among `views` and their descendants.
    static void recurseAndReplaceSubViewIfDeleteConfirmationControl(const QList<UIView*>& views);
};
