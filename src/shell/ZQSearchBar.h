#pragma once

#include "ui/UITextField.h"

// A search input with a magnifier at its left, a background picture and the
// placeholder "请输入搜索内容".
class ZQSearchBar final : public UITextField {
    Q_OBJECT
public:
    static constexpr double kIconSide = 30;

    explicit ZQSearchBar(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    // A new search input with a zero frame.
    static ZQSearchBar* searchBar();
};
