#pragma once

#include "ui/UIBarItem.h"
#include "ui/UIImage.h"

#include <QMarginsF>
#include <QPointF>

// One tab of a tab bar: a title, an image and a selected image, a badge.
// Images are drawn as templates in the bar's colours (grey, or the tint when
// selected) unless given as drawn in their own colours.
class UITabBarItem final : public UIBarItem {
    Q_OBJECT
public:
    enum class Rendering { Template, Original };

    explicit UITabBarItem(QObject* parent = nullptr);
    UITabBarItem(const QString& title, const UIImage& image, const UIImage& selectedImage = {},
                 QObject* parent = nullptr);
    ~UITabBarItem() override;

    UIImage image() const;
    void setImage(const UIImage& image, Rendering rendering = Rendering::Template);
    Rendering imageRendering() const;
    UIImage selectedImage() const;              // the image when none was set
    void setSelectedImage(const UIImage& image, Rendering rendering = Rendering::Template);
    Rendering selectedImageRendering() const;
    // Empty: no badge.
    QString badgeValue() const;
    void setBadgeValue(const QString& value);
    QMarginsF imageInsets() const;
    void setImageInsets(const QMarginsF& insets);
    QPointF titlePositionAdjustment() const;
    void setTitlePositionAdjustment(const QPointF& offset);

    // The appearance of every tab bar item (title attributes per state).
    static void setAppearanceTitleTextAttributes(const Attributes& attributes,
                                                 UIControl::State state = UIControl::StateNormal);
    static Attributes appearanceTitleTextAttributes(UIControl::State state = UIControl::StateNormal);
    static void resetAppearance();

protected:
    const AttributeTable& appearanceTable() const override;

private:
    UIImage image_;
    UIImage selectedImage_;
    bool hasSelectedImage_ = false;
    Rendering imageRendering_ = Rendering::Template;
    Rendering selectedRendering_ = Rendering::Template;
    QString badge_;
    QMarginsF imageInsets_;
    QPointF titleOffset_;
};
