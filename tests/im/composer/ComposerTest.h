#pragma once

// The chat input bar under a host screen that records every delegate call,
// in the whole client's setting (signed in to the fake messenger).
#include "im/chat/ChatTest.h"

#include "EventPump.h"

#include "device/ALAssetsLibrary.h"
#include "im/composer/UIMessageDialogToolbar.h"
#include "im/composer/UIMessageTextView.h"
#include "ui/Keyboard.h"
#include "ui/UITableView.h"
#include "ui/UIViewController.h"

#include <QVariantList>
#include <algorithm>

// A conversation stand-in: a table with the bar under it, as the chat
// screen places them; every call of the bar is written down.
class RecordingHost final : public UIViewController, public UIMessageDialogToolbarDelegate {
public:
    struct File {
        QVariant file;
        int kind = 0;
        QString duration;
    };

    void viewDidLoad() override
    {
        UIViewController::viewDidLoad();
        const QRectF b = view()->bounds();
        table = new UITableView(QRectF(0, 0, b.width(), b.height() - UIMessageDialogToolbar::kHeight));
        view()->addSubview(table);
        bar = new UIMessageDialogToolbar;
        bar->setFrame(QRectF(0, table->frame().bottom(), b.width(), UIMessageDialogToolbar::kHeight));
        view()->addSubview(bar);
        bar->bindPanViews(view());
        bar->delegate = this;
        bar->parentViewController = this;
        bar->needUpdateView = table;
    }

    void sendMsgText(const QString& text) override { texts.append(text); }
    void sendMsgFile(const QVariant& file, int kind, const QString& duration) override
    {
        files.append({file, kind, duration});
    }
    void sendMsgFiles(const QVariantList& entries) override { picked.append(QVariant(entries)); }
    void updateCurrentLocation(const QVariantMap& position) override { positions.append(position); }
    qint64 needProccessAt() override { return groupId; }
    void updateToolbarFrame(const QRectF&) override {}
    void closeToolbar() override {}

    UITableView* table = nullptr;
    UIMessageDialogToolbar* bar = nullptr;
    qint64 groupId = 0;
    QStringList texts;
    QList<File> files;
    QVariantList picked;
    QVariantList positions;
};

// The items of the photo library's saved photos, by file name.
inline QList<ALAsset> savedPhotoItems()
{
    QList<ALAsset> found;
    bool done = false;
    ALAssetsLibrary lib;
    lib.enumerateGroupsWithTypes(
        ALAssetsGroup::TypeSavedPhotos,
        [&](const ALAssetsGroupRef& group, bool*) {
            if (!group) {
                done = true;
                return;
            }
            group->setAssetsFilter(ALAssetsFilter::AllAssets);
            group->enumerateAssetsUsingBlock([&](const std::optional<ALAsset>& asset, int, bool*) {
                if (asset)
                    found.append(*asset);
            });
        },
        [&](const Error&) { done = true; });
    EventPump::until([&] { return done; });
    std::sort(found.begin(), found.end(), [](const ALAsset& a, const ALAsset& b) { return a.path() < b.path(); });
    return found;
}

class ComposerTest : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        host = new RecordingHost;
        navigation()->pushViewController(host, false);
        window->layoutIfNeeded();
        settle();
    }
    void TearDown() override
    {
        Keyboard::sharedKeyboard().reset();
        ChatTest::TearDown();
    }
    UIMessageDialogToolbar* bar() const { return host->bar; }
    UIMessageTextView* input() const { return host->bar->inputTextView(); }
    // The bar's top in the host view's coordinates.
    double barTop() const { return bar()->frame().top(); }
    double viewHeight() const { return host->view()->frame().height(); }

    RecordingHost* host = nullptr;
};
