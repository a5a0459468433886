/*
 * Lists customers page by page under a prompt row and hands the chosen one to the callback
 * `backCustomerModel`. A pull to refresh, a change of the search text and the end of the list all
 * lead to `requestData`, which reads the search bar, the page number and the timestamp. A first
 * page rebuilds the rows through `dataInit`, a later one is appended, and `currentPage` names the
 * page to ask for next. A tap on a customer calls the callback and pops the screen, while the
 * prompt row opens the customer form, whose result comes back as an event. Kind, preset search and
 * callback have to be set before the screen is pushed, as `pushOn` does.
 */
#include "deals/ZQCreatBusinessViewController.h"

#include "deals/DealRows.h"
#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "kits/cells/ZQMyCustomerTableViewCell.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "routes/CustomerRoutes.h"
#include "routes/Events.h"
#include "shell/ZQNothingView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/NSAttributedString.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQCreatBusinessViewController::kResourceName),
    []() -> UIViewController* { return new ZQCreatBusinessViewController; });

constexpr double kChooserSearchHeight = 44;
constexpr double kChooserPromptFontSize = 12;
constexpr int kChooserDeselectMs = 500;
const QString kChooserPromptIdentifier = QStringLiteral("creatBusinessPrompt");
const QString kChooserPressedColor = QStringLiteral("#f2f2f2");

} // namespace

ZQCreatBusinessViewController::ZQCreatBusinessViewController(QObject* parent) : ZQListViewController(parent) {}

ZQCreatBusinessViewController::~ZQCreatBusinessViewController() = default;

QString ZQCreatBusinessViewController::promptOfType(quint64 type)
{
    if (type == 0)
        return QStringLiteral("选择生意所属客户。");
    if (type == 1)
        return QStringLiteral("选择联系人所属客户。");
    return QString();
}

void ZQCreatBusinessViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setTitle(QStringLiteral("选择客户"));
    // The bar button may outlive the screen, so its callback holds a weak pointer and checks it.
    QPointer<ZQCreatBusinessViewController> self(this);
    setleftBarItemWithTitle(QStringLiteral("取消"), [self] {
        if (self && self->navigationController())
            self->navigationController()->popViewController(true);
    });
    const double width = UIScreen::mainScreen().bounds().width();
    auto* search = new UISearchBar(QRectF(0, 0, width, kChooserSearchHeight));
    search->setBarTintColor(Style::colorFromHex(kChooserPressedColor));
    // The preset text filters the first page already.
    if (!iSearStr.isEmpty())
        search->setText(iSearStr);
    // The delegate is attached after the preset text is in place, so filling the bar cannot reach
    // `textDidChange` and start a search of its own.
    search->setDelegate(this);
    view()->addSubview(search);
    // `requestData` takes the filter from this pointer. It is set before `setupHeaderRefresh`
    // below, as a request made without it would go out unfiltered.
    iSearchBar_ = search;
    UITableView* table = tableView();
    table->setFrame(QRectF(0, kChooserSearchHeight, width, heightBelowTopBars() - kChooserSearchHeight));
    hideExtraCellLineForTableView(table);
    Events::observe<Events::CustomerSaved>(this, [this](const Events::CustomerSaved& saved) { refreshData(saved); });
    setupHeaderRefresh(true, true);
}

// Starts the list over: page 1 and no timestamp. The timestamp that comes back with the first page
// is then sent along with the later pages.
void ZQCreatBusinessViewController::headerRefreshing()
{
    scope = QStringLiteral("7");
    currentPage = 1;
    timestamp.clear();
    requestData(true);
}

// Asks for `currentPage`, which is 2 once the first page is in. The number moves on in the success
// handler, so a page that failed is asked for again under the same number.
void ZQCreatBusinessViewController::footerRefreshing() { requestData(false); }

// Builds the request from the present state of the screen. `refresh` does not change what is
// asked, just what happens to the answer: true replaces the rows, false appends to them. A caller
// passing true therefore has to reset `currentPage` and `timestamp` first.
void ZQCreatBusinessViewController::requestData(bool refresh)
{
    auto param = std::make_shared<ZQCustomerParamer>();
    param->setPage(QString::number(currentPage));
    param->setScope(scope.isEmpty() ? QStringLiteral("7") : scope);
    if (!timestamp.isEmpty())
        param->setTimestamp(timestamp);
    const QString text = iSearchBar_ ? iSearchBar_->text() : QString();
    if (!text.isEmpty()) {
        // The search goes out as a single condition on the customer's name with the text as its
        // value. With an empty bar no condition list is set at all.
        ListPtr conds = ZQRecord::newList();
        conds->append(QVariantMap{{QStringLiteral("Name"), QStringLiteral("Name")},
                                  {QStringLiteral("Operator"), QStringLiteral("19")},
                                  {QStringLiteral("Value1"), text}});
        param->setConds(conds);
    }
    // Every search is numbered: a reply to an older one ("ab" after "abc"
    // was typed, a next page of an earlier search) changes nothing.
    QPointer<ZQCreatBusinessViewController> self(this);
    DealRows::NewestOnly handlers = DealRows::newestOnly(this, &latestRequest_, [self, refresh](const QVariant& result) {
        const auto reply = recordCast<ZQCustomerResult>(result);
        // An answer of another type or without a list counts as an empty page: after a refresh the
        // prompt row is then left alone.
        const QVariantList customers = reply && reply->list() ? *reply->list() : QVariantList();
        if (refresh) {
            // Kept from the first page only; the later pages repeat it in their requests and leave
            // it unchanged.
            self->timestamp = reply ? reply->timestamp() : QString();
            self->dataInit(customers);
            self->setAllStateClear();
        } else {
            // Appending a list adds its elements one by one, so the prompt stays at row 0 and the
            // new customers follow the old ones.
            self->dataArray()->append(customers);
            // Counted up after the page has arrived: with pages 1 and 2 in the list it stands at
            // 3.
            self->currentPage += 1;
        }
        // Gets the customers of this page alone, without the prompt row or the earlier pages.
        self->setTableViewWithResultArray(customers);
        HudToast::hideHUD();
    });
    ZQCRMTool::getCustomerListWithParam(param, handlers.success, handlers.failure, this);
}

// The prompt travels as a customer record of its own, with the question in its name and the link
// text in its address. It takes row 0, so customer n of the page (from 0) stands in row n + 1, and
// 25 customers make 26 rows. Code that walks `dataArray()` has to leave row 0 out.
void ZQCreatBusinessViewController::dataInit(const QVariantList& customers)
{
    // A copy, so that putting the prompt in front leaves the caller's list as it was.
    auto rows = std::make_shared<QVariantList>(customers);
    auto prompt = std::make_shared<ZQCustomerRequestModel>();
    prompt->setName(promptOfType(iCreatType));
    prompt->setAddress(customers.isEmpty() ? QStringLiteral("没有可选择的客户?马上去创建>>")
                                           : QStringLiteral("没有需要的客户?马上去创建>>"));
    rows->prepend(recordVariant(prompt));
    setDataArray(rows);
    // The empty view lies behind the table, so the prompt row with its link stays visible and can
    // still be tapped. A page with customers takes the view away again.
    tableView()->setBackgroundView(customers.isEmpty() ? static_cast<UIView*>(iNothingView()) : nullptr);
    tableView()->reloadData();
}

void ZQCreatBusinessViewController::setAllStateClear()
{
    // Page 1 has just been loaded, so the footer continues with page 2.
    currentPage = 2;
    endRefresh();
}

// Splits the text right after the mark, which stays with the first part. In "没有需要的客户?马上去创建>>" the
// mark is at index 7, so `left(8)` is the question and `mid(8)` is "马上去创建>>". The search is for
// the ASCII "?"; a full-width "？" is not found, so the texts set in `dataInit` have to keep the
// ASCII one.
void ZQCreatBusinessViewController::changeLabel(const QString& text, UILabel* label)
{
    const int mark = int(text.indexOf(QLatin1Char('?')));
    if (!label || mark < 0)
        return;
    const auto font = Style::systemFont(kChooserPromptFontSize);
    NSAttributedString drawn(text.left(mark + 1), {{QString::fromLatin1(kFontAttributeName), font},
                                                   {QString::fromLatin1(kForegroundColorAttributeName), Style::titleColor()}});
    drawn.append(NSAttributedString(text.mid(mark + 1), {{QString::fromLatin1(kFontAttributeName), font},
                                                         {QString::fromLatin1(kForegroundColorAttributeName),
                                                          Style::themeColor()}}));
    label->setAttributedText(drawn);
}

// Passes the saved customer on without touching the rows or the navigation stack. An event whose
// model is not a customer record is dropped.
void ZQCreatBusinessViewController::refreshData(const Events::CustomerSaved& event)
{
    const auto customer = recordCast<ZQCustomerRequestModel>(event.model);
    if (customer && backCustomerModel)
        backCustomerModel(customer);
}

int ZQCreatBusinessViewController::numberOfRowsInSection(UITableView*, int) { return int(dataArray()->size()); }

double ZQCreatBusinessViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

UITableViewCell* ZQCreatBusinessViewController::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    const QVariant row = dataArray()->value(indexPath.row);
    if (indexPath.row == 0) {
        // The prompt cell is reused under its own identifier. Its pressed background is set once
        // on creation, while fonts and texts are set on each pass because the prompt changes with
        // the result.
        UITableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(kChooserPromptIdentifier);
        if (!cell) {
            cell = new UITableViewCell(UITableViewCell::CellStyle::Subtitle, kChooserPromptIdentifier);
            auto* pressed = new UIView;
            pressed->setBackgroundColor(Style::colorFromHex(kChooserPressedColor));
            cell->setSelectedBackgroundView(pressed);
        }
        const auto prompt = recordCast<ZQCustomerRequestModel>(row);
        cell->textLabel()->setFont(Style::systemFont(kChooserPromptFontSize));
        cell->textLabel()->setTextColor(Style::titleColor());
        cell->textLabel()->setText(prompt ? prompt->Name() : QString());
        changeLabel(prompt ? prompt->Address() : QString(), cell->detailTextLabel());
        return cell;
    }
    // Customer rows come from the resource registry, not from the table's reuse queue, so no state
    // of an earlier row has to be cleared.
    auto* cell = ResourceRegistry::shared().makeView<ZQMyCustomerTableViewCell>();
    if (cell)
        cell->handleData(variantRecord(row));
    return cell;
}

void ZQCreatBusinessViewController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    // The highlight fades half a second after the tap, and by then the chooser may have been
    // popped. The table is therefore held weakly and checked.
    QPointer<UITableView> table(tableView);
    Dispatch::after(kChooserDeselectMs, tableView, [table, indexPath] {
        if (table)
            table->deselectRowAtIndexPath(indexPath, true);
    });
    // Row 0 has to be handled before the cast below: the prompt is a customer record too, so the
    // cast would succeed and the question text would go to the caller as a customer's name.
    if (indexPath.row == 0) {
        openCustomerForm();
        return;
    }
    const auto customer = recordCast<ZQCustomerRequestModel>(dataArray()->value(indexPath.row));
    if (!customer)
        return;
    // The caller gets the customer while the chooser is still on the stack; the pop follows.
    if (backCustomerModel)
        backCustomerModel(customer);
    if (UINavigationController* navigation = navigationController())
        navigation->popViewController(true);
}

void ZQCreatBusinessViewController::openCustomerForm()
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    std::shared_ptr<ZQCustomerRequestModel> customer;
    // The preset search becomes the name in the new form. Text typed into the bar later is not
    // read here, and without a preset the form gets a null customer.
    if (!iSearStr.isEmpty()) {
        customer = std::make_shared<ZQCustomerRequestModel>();
        customer->setName(iSearStr);
    }
    // The form's own callback is left empty because the new customer arrives through the
    // `CustomerSaved` event and `refreshData`; handling it here as well would report it twice.
    if (UIViewController* form = CustomerRoutes::makeCustomerForm(CustomerRoutes::CustomerFormMode::Create, customer, [](const std::shared_ptr<ZQCustomerRequestModel>&) {}))
        navigation->pushViewController(form, true);
}

// Each change starts a new first page. The parameters are unused because `requestData` reads the
// bar itself, and the answers of overtaken searches are dropped there.
void ZQCreatBusinessViewController::textDidChange(UISearchBar*, const QString&)
{
    currentPage = 1;
    timestamp.clear();
    requestData(true);
}

void ZQCreatBusinessViewController::searchBarTextDidBeginEditing(UISearchBar* searchBar)
{
    searchBar->setShowsCancelButton(true, true);
}

void ZQCreatBusinessViewController::searchBarSearchButtonClicked(UISearchBar* searchBar)
{
    searchBar->resignFirstResponder();
}

void ZQCreatBusinessViewController::searchBarCancelButtonClicked(UISearchBar* searchBar)
{
    // The bar is emptied before `headerRefreshing`, which reads it: in the other order the old
    // filter would still apply.
    searchBar->setText(QString());
    searchBar->resignFirstResponder();
    searchBar->setShowsCancelButton(false, true);
    headerRefreshing();
}

ZQCreatBusinessViewController* ZQCreatBusinessViewController::pushOn(UINavigationController* navigation, quint64 type,
                                                                     const QString& searchText, BackCustomerModel chosen)
{
    if (!navigation)
        return nullptr;
    auto* chooser = ResourceRegistry::shared().make<ZQCreatBusinessViewController>();
    if (!chooser)
        return nullptr;
    // The fields are filled in before the push, since `viewDidLoad` reads the preset search and
    // `dataInit` the kind.
    chooser->iCreatType = type;
    chooser->iSearStr = searchText;
    chooser->backCustomerModel = std::move(chosen);
    navigation->pushViewController(chooser, true);
    return chooser;
}
