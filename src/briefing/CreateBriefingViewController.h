#pragma once

#include "shell/ZQBaseViewController.h"

#include <QList>
#include <QPointer>
#include <memory>

class BriefingView;
class UILabel;
class ZQPersonModel;

// The briefing editor for one kind (0 day, 1 week, 2 month, 3 year) at one
// step (0 summary, 1 plan), titled by both ("今日总结", "下周计划", ...).
// Openers set its inputs before its view loads and push it. This screen
// shows what it was given: the period, the visible range, the text of its
// step and, at the summary step, the figures.
class CreateBriefingViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    explicit CreateBriefingViewController(qint64 type = 0, qint64 contentType = 0, QObject* parent = nullptr);
    ~CreateBriefingViewController() override;

    // A new editor of that kind at the summary step.
    static CreateBriefingViewController* initWithType(qint64 type);
    static CreateBriefingViewController* initWithType(qint64 type, qint64 contentType);
    // The title of a kind at a step; "" for another kind.
    static QString titleOf(qint64 type, qint64 contentType);

    qint64 briefingType() const { return briefingType_; }
    qint64 contentType() const { return contentType_; }
    QString briefingPlanText() const { return briefingPlanText_; }
    void setBriefingPlanText(const QString& text) { briefingPlanText_ = text; }
    QString briefingSummaryText() const { return briefingSummaryText_; }
    void setBriefingSummaryText(const QString& text) { briefingSummaryText_ = text; }
    QList<std::shared_ptr<ZQPersonModel>> arrayOptionLimitPersons() const { return arrayOptionLimitPersons_; }
    void setArrayOptionLimitPersons(const QList<std::shared_ptr<ZQPersonModel>>& persons)
    {
        arrayOptionLimitPersons_ = persons;
    }
    QString selectedDateString() const { return selectedDateString_; }
    void setSelectedDateString(const QString& text) { selectedDateString_ = text; }
    bool isEdit() const { return isEdit_; }
    void setIsEdit(bool edit) { isEdit_ = edit; }
    // An edit opened from the briefing detail screen returns there.
    bool isFromBriefDetail() const { return isFromBriefDetail_; }
    void setIsFromBriefDetail(bool fromDetail) { isFromBriefDetail_ = fromDetail; }
    QString selectedOptionLimitPersons() const { return selectedOptionLimitPersons_; }
    void setSelectedOptionLimitPersons(const QString& names) { selectedOptionLimitPersons_ = names; }
    QString briefingID() const { return briefingID_; }
    void setBriefingID(const QString& id) { briefingID_ = id; }

    // At the summary step: makes the figures table; at the plan step nothing.
    void setUpBriefingView();
    BriefingView* briefingView() const { return briefingView_.data(); }

    void viewDidLoad() override;

private:
    qint64 briefingType_ = 0;
    qint64 contentType_ = 0;
    QString briefingPlanText_;
    QString briefingSummaryText_;
    QList<std::shared_ptr<ZQPersonModel>> arrayOptionLimitPersons_;
    QString selectedDateString_;
    bool isEdit_ = false;
    bool isFromBriefDetail_ = false;
    QString selectedOptionLimitPersons_;
    QString briefingID_;
    QPointer<BriefingView> briefingView_;
};
