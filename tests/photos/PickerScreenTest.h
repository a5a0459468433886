/*
 * Sets up a host screen that presents the multi-selection picker and records what its delegate
 * calls bring, for picker tests to build on. A test first opens the picker and waits for an album,
 * then taps check buttons through real cells, and finally reads the host's recorded results or the
 * prompt's text. A result or a cancel makes the host dismiss the picker, so a test should read the
 * host afterwards, not the picker.
 */
#pragma once

#include "../platform/ui/UiFixture.h"
#include "PhotoLibraryFixture.h"
#include "photos/QMImagePickerController.h"
#include "photos/QMPromptView.h"
#include "ui/UIButton.h"
#include "ui/UICollectionView.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIPresenter.h"

#include <QPointer>

// A host screen presenting the record writer's photo picker in a navigation
// container, as its delegate; the delegate dismisses it after a result.
class QMHostScreen : public UIViewController, public QMImagePickerControllerDelegate {
public:
    QMImagePickerController* open(unsigned maximum, const QList<QMAssets>& preset = {}, unsigned filter = 0)
    {
        auto* picker = new QMImagePickerController;
        picker->setDelegate(this);
        picker->setShowsCancelButton(true);
        picker->setAllowsMultipleSelection(true);
        picker->setMinimumNumberOfSelection(1);
        picker->setMaximumNumberOfSelection(maximum);
        picker->setFilterType(filter);
        if (!preset.isEmpty())
            picker->setSelectedAssetArray(preset);
        // The picker becomes the root of a navigation container, and the presentation is not
        // animated, so a test has no transition to wait for.
        presentViewController(new UINavigationController(picker), false);
        // The member is a QPointer and turns null once the picker is deleted, while the raw
        // pointer returned to the caller would dangle.
        this->picker = picker;
        return picker;
    }
    void imagePickerController(QMImagePickerController*, const QList<QMAssets>& assets, bool isSource) override
    {
        // Both lists grow together, so results[i] and sources[i] belong to the same call.
        results.append(assets);
        sources.append(isSource);
        dismissViewController(false);
    }
    void imagePickerControllerDidCancel(QMImagePickerController*) override
    {
        ++cancels;
        dismissViewController(false);
    }

    QPointer<QMImagePickerController> picker;
    QList<QList<QMAssets>> results;
    QList<bool> sources;
    int cancels = 0;
};

class PickerScreenTest : public UiTest {
public:
    QMImagePickerController* openLoadedPicker(unsigned maximum) { return openLoaded(maximum); }
    bool checkItem(QMImagePickerController* picker, int item) { return check(picker, item); }

protected:
    void SetUp() override
    {
        UiTest::SetUp();
        host = new QMHostScreen;
        show(host);
    }
    void TearDown() override
    {
        // The prompt is found through a static accessor, not through the host, so one left over
        // would show up in the next test.
        if (QMPromptView::current())
            delete QMPromptView::current();
        UIPresenter::sharePresenter().dismissAllForTesting();
        UiTest::TearDown();
    }

    // Opens the picker and waits until an album shows.
    QMImagePickerController* openLoaded(unsigned maximum, const QList<QMAssets>& preset = {}, unsigned filter = 0)
    {
        QMImagePickerController* picker = host->open(maximum, preset, filter);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value; after a timeout the picker is still returned.
        EXPECT_TRUE(pumpUntil([&] { return picker->selectAssetsGroup() != nullptr; }));
        return picker;
    }
    // The grid cell of an item, scrolled into view.
    static QMAssetsViewCell* cellAt(QMImagePickerController* picker, int item)
    {
        UICollectionView* grid = picker->collectionView();
        // Scrolling without animation and then forcing the layout gives an off-screen item its
        // cell before the lookup. The cast yields null when there is no cell of this type.
        grid->scrollToItemAtIndexPath(IndexPath::forItem(item, 0), UICollectionView::ScrollPositionNone, false);
        grid->layoutIfNeeded();
        return qobject_cast<QMAssetsViewCell*>(grid->cellForItemAtIndexPath(IndexPath::forItem(item, 0)));
    }
    bool check(QMImagePickerController* picker, int item)
    {
        QMAssetsViewCell* cell = cellAt(picker, item);
        // A missing cell gives false here, before its check button is touched.
        return cell && driver_.tap(cell->checkButton());
    }
    static QString promptText()
    {
        QMPromptView* prompt = QMPromptView::current();
        return prompt ? ScreenDriver::textOf(prompt->label()) : QString();
    }
    static void clearPrompt()
    {
        if (QMPromptView::current())
            delete QMPromptView::current();
    }
    static QStringList urls(const QList<QMAssets>& assets)
    {
        QStringList result;
        for (const QMAssets& a : assets)
            result << a.assetPropertyURL.toString();
        return result;
    }

    PhotoLibraryFixture library_;
    QMHostScreen* host = nullptr;
    // The static helpers are protected, so the access struct needs friendship to pass them on to
    // free functions.
    friend struct PickerScreenTestAccess;
};

// The fixture's helpers for free functions shared by several tests.
struct PickerScreenTestAccess {
    static QMAssetsViewCell* cell(QMImagePickerController* picker, int item) { return PickerScreenTest::cellAt(picker, item); }
    static QString promptText() { return PickerScreenTest::promptText(); }
    static void clearPrompt() { PickerScreenTest::clearPrompt(); }
    static QStringList urls(const QList<QMAssets>& assets) { return PickerScreenTest::urls(assets); }
};
