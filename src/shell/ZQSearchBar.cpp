/*
 * Dresses a text field as a search input in its constructor, which the searchBar factory also goes
 * through.
 */
#include "shell/ZQSearchBar.h"

#include "ui/Style.h"
#include "ui/UIImageView.h"

namespace {

constexpr double kFontSize = 15;

} // namespace

ZQSearchBar::ZQSearchBar(const QRectF& frame, QWidget* parent) : UITextField(frame, parent)
{
    auto* icon = new UIImageView(QRectF(0, 0, kIconSide, kIconSide));
    icon->setImage(UIImage::imageNamed(QStringLiteral("searchbar_textfield_search_icon")));
    // Centred and not scaled, so the icon keeps its own size inside the square.
    icon->setContentMode(ContentMode::Center);
    setLeftView(icon);
    setLeftViewMode(ViewMode::Always);
    setBackground(UIImage::imageNamed(QStringLiteral("searchbar_textfield_background")));
    setPlaceholder(QStringLiteral("请输入搜索内容"));
    setFont(Style::systemFont(kFontSize));
}

// No parent is given, so the caller has to place the field in a view or delete it.
ZQSearchBar* ZQSearchBar::searchBar() { return new ZQSearchBar(QRectF()); }
