// A host screen for crm-drive scripts (registered as "CrmDrivePhotoPickers"):
// "选择照片" presents the record writer's picker (up to nine, camera on),
// "聊天选图" the chat picker, each in a navigation container with this screen
// as its delegate; the result line names what came back.
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "photos/GXImagePickerController.h"
#include "photos/QMImagePickerController.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"

namespace {

// Hosts both pickers and is the delegate of each. The two delegate interfaces use the same method
// names, and the overloads are told apart by the picker's pointer type alone. Whatever the
// outcome, the callbacks meet in show(), which leaves a line of text for the script to check.
class PhotoPickersHost final : public UIViewController,
                               public QMImagePickerControllerDelegate,
                               public GXImagePickerControllerDelegate {
public:
    void viewDidLoad() override
    {
        setTitle(QStringLiteral("选图"));
        view()->setBackgroundColor(Style::whiteColor());
        addButton(QStringLiteral("选择照片"), 0, [this] { openRecordPicker(); });
        addButton(QStringLiteral("聊天选图"), 1, [this] { openChatPicker(); });
        result_ = new UILabel;
        // Row 1's button ends 110 below the bars (20 + 50 + 40), so the result line at 120 clears
        // it by 10. A third row would overlap this line.
        result_->setFrame(QRectF(20, Style::kTopBarsHeight + 120, Style::kScreenWidth - 40, 30));
        result_->setText(QStringLiteral("尚未选择"));
        view()->addSubview(result_);
    }

    void imagePickerController(QMImagePickerController*, const QList<QMAssets>& assets, bool isSource) override
    {
        // Three pictures with isSource set read "已选3张（原图）"; without it the second placeholder
        // becomes empty and the line is "已选3张".
        show(QStringLiteral("已选%1张%2").arg(assets.size()).arg(isSource ? QStringLiteral("（原图）") : QString()));
    }
    void imagePickerControllerDidCancel(QMImagePickerController*) override { show(QStringLiteral("已取消")); }
    void imagePickerController(GXImagePickerController*, const QList<ALAsset>& assets) override
    {
        show(QStringLiteral("已选%1张").arg(assets.size()));
    }
    void imagePickerControllerDidCancel(GXImagePickerController*) override { show(QStringLiteral("已取消")); }

private:
    void addButton(const QString& title, int row, std::function<void()> action)
    {
        auto* button = new UIButton(UIButton::ButtonType::System);
        // Rows are 50 apart and 40 high: row 0 starts 20 below the bars, row 1 starts 70 below.
        button->setFrame(QRectF(20, Style::kTopBarsHeight + 20 + row * 50, Style::kScreenWidth - 40, 40));
        button->setTitle(title);
        button->addTarget(this, std::move(action), UIControl::TouchUpInside);
        view()->addSubview(button);
    }
    void openRecordPicker()
    {
        auto* picker = new QMImagePickerController;
        picker->setDelegate(static_cast<QMImagePickerControllerDelegate*>(this));
        picker->setShowsCancelButton(true);
        picker->setAllowsMultipleSelection(true);
        picker->setMinimumNumberOfSelection(1);
        picker->setMaximumNumberOfSelection(9);
        presentViewController(new UINavigationController(picker), false);
    }
    void openChatPicker()
    {
        auto* picker = new GXImagePickerController;
        picker->setDelegate(static_cast<GXImagePickerControllerDelegate*>(this));
        picker->setAllowsMultipleSelection(true);
        picker->setFilterType(1);
        // Unlike the record picker, which asks for at least one picture, this one has a minimum of
        // 0; the upper limit of nine is the same.
        picker->setMinimumNumberOfSelection(0);
        picker->setMaximumNumberOfSelection(9);
        presentViewController(new UINavigationController(picker), false);
    }
    void show(const QString& text)
    {
        // Both a choice and a cancel end here, so the presented picker is closed in either case.
        // Without animation the host is back at once, with its new text already set.
        result_->setText(text);
        dismissViewController(false);
    }

    UILabel* result_ = nullptr;
};

// tap check N: the tick button of item N of the shown record-writer picker's grid
const DriveSteps::Registration kTapCheck(
    QStringLiteral("tap check"), [](ScreenDriver& driver, const QStringList& words, QString* error) {
        bool number = false;
        const int item = words.value(2).toInt(&number);
        // Looks the picker up afresh on each call and keeps no pointer between polls. It starts
        // from the collection view the driver finds and asks for its controller, giving null when
        // that is some other screen's grid.
        const auto shownPicker = [&]() -> QMImagePickerController* {
            UICollectionView* shown = driver.find<UICollectionView>();
            return shown ? qobject_cast<QMImagePickerController*>(shown->enclosingViewController()) : nullptr;
        };
        // The picker and its album's items may be on their way: wait for
        // the item as the expect steps wait for what they look for.
        QMAssetsViewCell* cell = nullptr;
        // Items count from 0, so a grid of nine accepts 0 to 8. While the album is still loading
        // the count is too small and the answer is false, which keeps the wait going.
        const auto itemCell = [&] {
            QMImagePickerController* picker = shownPicker();
            if (!picker || item < 0)
                return false;
            UICollectionView* grid = picker->collectionView();
            if (item >= grid->numberOfItemsInSection(0))
                return false;
            // A collection view has cells only for items in or near view. The item is scrolled in
            // and layout forced now, or cellForItemAtIndexPath could return null for one further
            // down.
            grid->scrollToItemAtIndexPath(IndexPath::forItem(item, 0), UICollectionView::ScrollPositionNone, false);
            grid->layoutIfNeeded();
            cell = qobject_cast<QMAssetsViewCell*>(grid->cellForItemAtIndexPath(IndexPath::forItem(item, 0)));
            return cell != nullptr;
        };
        // Malformed words skip the wait, so a mistyped step fails at once and not after kWaitMs.
        if (words.size() == 3 && number)
            ScreenDriver::pumpUntil(itemCell, DriveSteps::kWaitMs);
        // The picker is asked for again after the wait to choose the message: no picker gives the
        // usage text, while a picker without that item, or a negative N, gets the "no tick button"
        // message below.
        if (words.size() != 3 || !number || !shownPicker()) {
            *error = QStringLiteral("use: tap check N (with the photo picker shown)");
            return false;
        }
        // `cell` is still null if the item never appeared, hence the test before its checkButton
        // is used.
        if (cell && driver.tap(cell->checkButton())) return true;
        *error = QStringLiteral("item %1 shows no tick button").arg(item);
        return false;
    });

// Constructing this object at program start registers the screen; each request for the name then
// builds a new host, with its result line back at "尚未选择".
const ResourceRegistry::ScreenRegistration kRegistration(QStringLiteral("CrmDrivePhotoPickers"),
                                                         [] { return new PhotoPickersHost; });

} // namespace
