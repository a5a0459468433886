#pragma once

#include "ui/NSAttributedString.h"
#include "ui/UIControl.h"

#include <QHash>
#include <QObject>
#include <QString>

// What the items of bars share: a title, an enabled flag, a tag and title
// text attributes per control state over those of the class's appearance.
class UIBarItem : public QObject {
    Q_OBJECT
public:
    using Attributes = NSAttributedString::Attributes;
    using AttributeTable = QHash<int, Attributes>;

    explicit UIBarItem(QObject* parent = nullptr);
    ~UIBarItem() override;

    QString title() const;
    void setTitle(const QString& title);
    bool isEnabled() const;
    void setEnabled(bool enabled);
    int tag() const;
    void setTag(int tag);

    void setTitleTextAttributes(const Attributes& attributes, UIControl::State state = UIControl::StateNormal);
    // The appearance's attributes for `state`, overridden member by member by the item's own.
    Attributes titleTextAttributes(UIControl::State state = UIControl::StateNormal) const;

Q_SIGNALS:
    void changed();

protected:
    // The attributes set on every item of the subclass (its appearance).
    virtual const AttributeTable& appearanceTable() const = 0;

private:
    QString title_;
    bool enabled_ = true;
    int tag_ = 0;
    AttributeTable attributes_;
};
