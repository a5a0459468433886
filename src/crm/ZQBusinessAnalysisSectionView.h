#pragma once

#include "ui/UIView.h"

#include <QPointer>
#include <memory>

class UIButton;
class UILabel;
class ZQBusinessStateAnalysisSectionResultModel;

class ZQBusinessAnalysisSectionViewDelegate {
public:
    virtual ~ZQBusinessAnalysisSectionViewDelegate() = default;
    // The tag of the tapped section view: its section + 100.
    virtual void sectionTagWithView(int tag) { Q_UNUSED(tag); }
};

// The header of one open stage (0 to 4) of the deal-state analysis: a row of
// stage icons, the stage's name and share, and an arrow that shows whether
// the stage is expanded. A tap anywhere reports the view's tag.
class ZQBusinessAnalysisSectionView final : public UIView {
    Q_OBJECT
public:
    static constexpr double kHeight = 56;
    static constexpr int kTagBase = 100;

    explicit ZQBusinessAnalysisSectionView(const QRectF& frame, QWidget* parent = nullptr);
    ~ZQBusinessAnalysisSectionView() override;

    ZQBusinessAnalysisSectionViewDelegate* delegate() const { return delegate_; }
    void setDelegate(ZQBusinessAnalysisSectionViewDelegate* delegate) { delegate_ = delegate; }
    bool h_isSelected() const { return h_isSelected_; }
    void setH_isSelected(bool selected);
    UILabel* h_textLable() const { return h_textLable_; }
    UIButton* h_arrowButton() const { return h_arrowButton_; }

    void handleData(const std::shared_ptr<ZQBusinessStateAnalysisSectionResultModel>& entry);
    // The stage's icons and its name followed by `per`.
    void initType(qint64 stage, const QString& per);

    // The stage's name, icon and number of icons ("", "", 0 for another stage;
    // the icon "" for stage 0, whose icons are drawn).
    static QString getText(qint64 stage);
    static QString getImgStr(qint64 stage);
    static int getImgCount(qint64 stage);

private:
    void tapedClicked();

    ZQBusinessAnalysisSectionViewDelegate* delegate_ = nullptr;
    bool h_isSelected_ = false;
    UILabel* h_textLable_ = nullptr;
    UIButton* h_arrowButton_ = nullptr;
};
