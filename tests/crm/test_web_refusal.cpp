// What the in-app page shows when it loads nothing: its own refusal above
// the web view, and a blank page (never the engine's English one) for an
// address that cannot load.
#include "WebPageTest.h"

#include "ui/UIProgressView.h"

#include <QTcpServer>
#include <QUrl>

namespace {

class WebRefusal : public WebPageTest {};

// The direct subview of `screen` that holds `view`.
QWidget* layerOf(QWidget* screen, QWidget* view)
{
    while (view && view->parentWidget() != screen)
        view = view->parentWidget();
    return view;
}

// The topmost shown direct subview of `screen` at `point`, transparent or not.
QWidget* topLayerAt(QWidget* screen, const QPoint& point)
{
    const QObjectList children = screen->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (child && child->isVisible() && child->geometry().contains(point))
            return child;
    }
    return nullptr;
}

TEST_F(WebRefusal, TheRefusalLiesAboveTheWebView)
{
    ZQWebViewController* page = open(QStringLiteral("tel:10086"), false, false);
    ASSERT_NE(page, nullptr);
    UIView* refusal = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (refusal = driver.findByText(QStringLiteral("无法打开该网址"))) != nullptr; }));
    QWidget* screen = page->view();
    QWidget* layer = layerOf(screen, refusal);
    ASSERT_NE(layer, nullptr);
    const QPoint centre = refusal->mapTo(screen, refusal->rect().center());
    EXPECT_EQ(topLayerAt(screen, centre), layer);
    EXPECT_TRUE(page->loadedURL().isEmpty());
    ScreenDriver::screenshot(QStringLiteral("web-page-refused.png"));
}

TEST_F(WebRefusal, AnAddressNothingServesShowsABlankPage)
{
    // A port that was free a moment ago: nothing answers on it.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    const QString address = QStringLiteral("http://127.0.0.1:%1/card.html").arg(port);

    ZQWebViewController* page = open(address, false, false);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return page->loadedURL() == QUrl(address); }));
    // The bar is full once the load has failed (it stands at 0 until then).
    ASSERT_TRUE(pumpUntil([&] { return page->progressView()->progress() == 1; }, 15000));
    const QString shown =
        evaluate(page, QStringLiteral("document.body ? document.body.innerText : ''")).toString().trimmed();
    EXPECT_EQ(shown, QString()) << shown.toStdString();
    ScreenDriver::pump(200);
    ScreenDriver::screenshot(QStringLiteral("web-page-nothing-served.png"));
}

} // namespace
