#pragma once

#include <QDateTime>
#include <QPointer>
#include <functional>

class UIDatePicker;
class UIView;
class UIViewController;
class ZQDatePick;

// The one way the deal and payment forms ask for a date: a black layer at
// 30% over the window, the date sheet at its bottom with the owner's own
// date wheels (date only, starting now, at most `latest` when valid), its
// label following the wheels as "yyyy MM dd" and starting at today. Confirm
// hands the label's text to `done`, cancel hands ""; a tap on the layer
// closes the sheet without calling `done`. Whatever ends it, the layer and
// the sheet are gone before `done` runs. At most one sheet per `open`
// holder: a second `show` while one is open does nothing.
class DateSheet final {
public:
    static constexpr int kLayerTag = 9291;
    static constexpr double kWheelsHeight = 216;
    static constexpr double kWheelsTop = 46;

    DateSheet();
    ~DateSheet();
    DateSheet(const DateSheet&) = delete;
    DateSheet& operator=(const DateSheet&) = delete;

    bool isOpen() const;
    ZQDatePick* sheet() const;
    UIDatePicker* wheels() const;
    UIView* layer() const;

    // Null when a sheet is already open or none could be made.
    // `earliest`, when valid, is the first date the wheels offer.
    ZQDatePick* show(UIViewController* owner, const QDateTime& latest, std::function<void(const QString& text)> done,
                     const QDateTime& earliest = QDateTime());
    void close();

private:
    QPointer<UIView> layer_;
    QPointer<ZQDatePick> sheet_;
    QPointer<UIDatePicker> wheels_;
};
