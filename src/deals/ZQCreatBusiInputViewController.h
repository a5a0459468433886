#pragma once

#include "shell/ZQBaseViewController.h"

#include <QString>
#include <QVariantMap>

// The deal form, made from its resource "ZQCreatBusiInputViewController".
// The opener sets `ID` (a deal to show or edit; empty for a new deal),
// `isEditor` (show read-only first) and `iCustomerDic` {"ID", "Name"} of
// the customer a new deal belongs to.
class ZQCreatBusiInputViewController : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCreatBusiInputViewController";

    explicit ZQCreatBusiInputViewController(QObject* parent = nullptr);
    ~ZQCreatBusiInputViewController() override;

    QString ID;
    bool isEditor = false;
    QVariantMap iCustomerDic;

    // "生意详情", "编辑生意" or "创建生意" by the settings above.
    QString titleForSettings() const;

    void viewDidLoad() override;
};
