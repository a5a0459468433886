// Steps of crm-drive for the chat's input bar:
//   tap face "微笑"     the face of that name on the shown emoji panel's first page
//                       ("删除" is the delete key)
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "im/composer/FaceView.h"
#include "ui/UIScreen.h"

namespace {

// The centre of the entry `name` on the first page, in the view's coordinates.
std::optional<QPointF> faceCentre(FaceView* view, const QString& name)
{
    if (view->items().isEmpty())
        return std::nullopt;
    const int columns = FaceView::columns(UIScreen::mainScreen().bounds().width());
    const QVariantList page = view->items().first();
    for (int i = 0; i < page.size(); ++i) {
        if (page.at(i).toMap().value(QStringLiteral("name")).toString() != name)
            continue;
        const int row = i / columns;
        const int column = i % columns;
        return QPointF(FaceView::kInset + (column + 0.5) * FaceView::kCell,
                       FaceView::kInset + (row + 0.5) * FaceView::kCell);
    }
    return std::nullopt;
}

const DriveSteps::Registration kTapFace(
    QStringLiteral("tap face"), [](ScreenDriver& driver, const QStringList& words, QString* error) {
        auto* view = driver.find<FaceView>();
        const std::optional<QPointF> centre = view ? faceCentre(view, words.value(2)) : std::nullopt;
        if (words.size() != 3 || !centre) {
            *error = QStringLiteral("use: tap face \"name\" (a face of the shown emoji panel's first page)");
            return false;
        }
        driver.tapAt(ScreenDriver::screenPointOf(view, *centre));
        return true;
    });

} // namespace
