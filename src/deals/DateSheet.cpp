/*
 * Puts a dimmed layer with a date sheet on screen and takes it down again. show builds the layer,
 * sheet and wheels and keeps them in guarded pointers; isOpen looks at the layer alone. Confirm,
 * cancel, a tap on the layer and the destructor all go through close, which empties the pointers
 * so that show can run again.
 */
#include "deals/DateSheet.h"

#include "kits/objectforms/ZQDatePick.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIDatePicker.h"
#include "ui/UIScreen.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UIViewController.h"
#include "ui/UIWindow.h"

DateSheet::DateSheet() = default;

// The layer lies on the window, outside the owner: it goes with the owner.
DateSheet::~DateSheet() { close(); }

bool DateSheet::isOpen() const { return !layer_.isNull(); }
ZQDatePick* DateSheet::sheet() const { return sheet_.data(); }
UIDatePicker* DateSheet::wheels() const { return wheels_.data(); }
UIView* DateSheet::layer() const { return layer_.data(); }

ZQDatePick* DateSheet::show(UIViewController* owner, const QDateTime& latest,
                            std::function<void(const QString& text)> done, const QDateTime& earliest)
{
    if (isOpen() || !owner)
        return nullptr;
    owner->view()->endEditing(true);
    UIWindow* window = UIApplication::sharedApplication().keyWindow();
    // Without a key window the layer goes into the owner's own view.
    UIView* host = window ? static_cast<UIView*>(window) : owner->view();
    auto* sheet = ResourceRegistry::shared().makeView<ZQDatePick>(owner);
    if (!sheet)
        return nullptr;
    const QRectF screen = UIScreen::mainScreen().bounds();
    auto* layer = new UIView(screen, host);
    layer->setTag(kLayerTag);
    layer->setBackgroundColor(Style::rgba(0, 0, 0, 0.3));
    layer->addGestureRecognizer(new UITapGestureRecognizer(layer, [this, layer](UIGestureRecognizer* recognizer) {
        // Only a tap on the dimmed area itself closes the sheet.
        if (recognizer->view() == layer)
            close();
    }));
    layer->addSubview(sheet);
    sheet->setFrame(QRectF(0, screen.height() - ZQDatePick::kHeight, screen.width(), ZQDatePick::kHeight));
    auto* wheels = new UIDatePicker(QRectF(0, kWheelsTop, screen.width(), kWheelsHeight), sheet);
    wheels->setDatePickerMode(UIDatePicker::Mode::Date);
    if (latest.isValid())
        wheels->setMaximumDate(latest);
    if (earliest.isValid())
        wheels->setMinimumDate(earliest);
    wheels->setDate(QDateTime::currentDateTime());
    QPointer<ZQDatePick> weakSheet(sheet);
    wheels->addTarget(sheet, [weakSheet, wheels] {
        if (weakSheet)
            weakSheet->dateChange(wheels);
    }, UIControl::ValueChanged);
    sheet->addSubview(wheels);
    // The sheet's built-in picker is hidden because the wheels made above take its place and pass
    // their changes to the sheet.
    sheet->iDatePick()->setHidden(true);
    sheet->datePickChangeType(1);
    sheet->backDateStr = [this, done = std::move(done)](const QString& text) {
        // Closing first lets done call show again at once. This callback is stored in the sheet,
        // and it survives the call because close only schedules the deletion.
        close();
        if (done)
            done(text);
    };
    // Stored only after everything was made, so an early return above leaves isOpen false.
    layer_ = layer;
    sheet_ = sheet;
    wheels_ = wheels;
    layer->show();
    return sheet;
}

void DateSheet::close()
{
    if (UIView* layer = layer_.data()) {
        layer->hide();
        layer->deleteLater();
    }
    // Cleared by hand because deleteLater keeps the layer alive until the event loop runs, and
    // isOpen would stay true until then. With nothing open, close has no effect.
    layer_ = nullptr;
    sheet_ = nullptr;
    wheels_ = nullptr;
}
