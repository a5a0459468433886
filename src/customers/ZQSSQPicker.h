#pragma once

#include "kits/location/ZQMyLocationModel.h"
#include "ui/UIActionSheet.h"
#include "ui/UIPickerView.h"

#include <QVariantList>
#include <memory>

class AreaModel;
class CityModel;
class ProvinceModel;
class UIButton;
class UILabel;

// The province / city / district picker: a panel at the bottom of a given
// view (not a sheet over the screen) with a title label, three wheels and
// the buttons "取消" and "完成". It starts at the first province, its first
// city and that city's first district; turning a wheel resets the wheels
// after it to their first row. Either button slides the panel out, removes
// it from its view 0.3 s later and reports at once to the action-sheet
// delegate: 0 for "取消", 1 for "完成". The owner then reads the chosen
// nodes. Main thread only.
class ZQSSQPicker final : public UIActionSheet, public UIPickerViewDataSource, public UIPickerViewDelegate {
    Q_OBJECT
public:
    // The resource list of the variant without a given list.
    static constexpr const char* kResourceList = "ProvincesAndCities.plist";
    static constexpr double kPanelHeight = 260;
    // The buttons' tags.
    static constexpr int kCancelTag = 112321;
    static constexpr int kLocateTag = 112322;
    static constexpr int kCancelIndex = 0;
    static constexpr int kLocateIndex = 1;

    // Over a region tree: `lbsArray` holds ProvinceModel records.
    ZQSSQPicker(const QString& title, const QVariantList& lbsArray, UIActionSheetDelegate* delegate);
    // Over the provinces and cities of the resource list (no districts): the
    // names are shown and reported as nodes whose key is their name; nothing
    // is chosen until a wheel is turned, and the title stays as given.
    ZQSSQPicker(const QString& title, UIActionSheetDelegate* delegate);
    ~ZQSSQPicker() override;

    // The resource list as region nodes: a ProvinceModel per entry
    // ("State"), its "Cities" as CityModel nodes ("city"), key = value =
    // the name. Entries without a name are skipped; empty when the list
    // cannot be read.
    static QVariantList provincesOfResourceList();

    // Places the panel at the bottom of `view`, as wide as the view.
    void showInView(UIView* view) override;

    // The buttons (the sender is not used).
    void cancel(UIButton* sender = nullptr);
    void locate(UIButton* sender);

    const QVariantList& provinces() const { return provinces_; }
    const QVariantList& cities() const { return cities_; }
    const QVariantList& areas() const { return areas_; }
    UILabel* titleLabel() const { return titleLabel_; }
    UIPickerView* locatePicker() const { return locatePicker_; }
    UIButton* cancelButton() const { return cancelButton_; }
    UIButton* locateButton() const { return locateButton_; }
    // The chosen names.
    const ZQMyLocationModel& locate() const { return locate_; }
    std::shared_ptr<ProvinceModel> selectProvince() const { return selectProvince_; }
    std::shared_ptr<CityModel> selectCity() const { return selectCity_; }
    std::shared_ptr<AreaModel> selectArea() const { return selectArea_; }

    int numberOfComponentsInPickerView(UIPickerView* pickerView) override;
    int numberOfRowsInComponent(UIPickerView* pickerView, int component) override;
    QString titleForRow(UIPickerView* pickerView, int row, int component) override;
    void didSelectRow(UIPickerView* pickerView, int row, int component) override;

    void touchesEnded(const UITouch& touch) override;

    void layoutSubviews() override;

private:
    explicit ZQSSQPicker(UIActionSheetDelegate* delegate);
    void buildPanel(const QString& title);
    // The column's list.
    const QVariantList& column(int component) const;
    void showLocate();
    // A row of a wheel becomes the choice; the wheels after it start over
    // at their first row.
    void chooseProvince(int row);
    void chooseCity(int row);
    void chooseArea(int row);
    void hideAndReport(int buttonIndex);

    QVariantList provinces_;
    QVariantList cities_;
    QVariantList areas_;
    UILabel* titleLabel_ = nullptr;
    UIPickerView* locatePicker_ = nullptr;
    UIButton* cancelButton_ = nullptr;
    UIButton* locateButton_ = nullptr;
    ZQMyLocationModel locate_;
    std::shared_ptr<ProvinceModel> selectProvince_;
    std::shared_ptr<CityModel> selectCity_;
    std::shared_ptr<AreaModel> selectArea_;
    bool hiding_ = false;
};
