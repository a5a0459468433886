// The demo's own web pages, served on its port in Chinese: the work tab's
// three links, every colleague's web card, the registration page the
// registration card's code opens, the service agreement, and the style
// they share. The data set
// names them by path ("/pages/..."); the address handed to the client is
// the service's own. A page's names and figures (红人's payments and visits,
// 头条's people, departments, customers and targets) are marks filled from
// the company when the page is asked for, never typed in it.
#include "DemoPages.h"
#include "DemoDataFiles.h"
#include "DemoPeople.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Reads texts only: a value typed as a number comes back empty, as QJsonValue::toString() does not
// convert. An id has to be a text in the data files for the pages to find it.
QString pageText(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toString(); }

// A name that does not end in .css counts as HTML, and so does an empty one; the callers that have
// no file name pass QString() for that reason.
QByteArray contentTypeOf(const QString& name)
{
    return name.endsWith(QLatin1String(".css")) ? "text/css; charset=utf-8" : "text/html; charset=utf-8";
}

// A mark of a page: "{{name}}" or "{{name:argument:argument}}".
const QRegularExpression& pageMark()
{
    // Group 1 is the name, group 2 the whole argument tail with its colons: "{{target:a:2}}" gives
    // "target" and ":a:2", which the callers split into "a" and "2". Arguments take word
    // characters, dots and hyphens; braces around anything else are no mark and stay in the page
    // as typed.
    static const QRegularExpression mark(QStringLiteral("\\{\\{(\\w+)((?::[\\w.-]*)*)\\}\\}"));
    return mark;
}

// Rounds to whole yuan and groups the thousands by the English locale, whatever the machine's own
// locale is: 1234567.5 gives "￥1,234,568".
QString yuanText(double amount)
{
    return QStringLiteral("￥") + QLocale(QLocale::English).toString(qint64(std::llround(amount)));
}

// A target as a page words it: "36万元".
QString tenThousandsText(double amount)
{
    // Whole multiples of 10000 show no decimal, others are rounded to one: 360000 gives "36万元",
    // 365000 gives "36.5万元", 123456 gives "12.3万元".
    const double tens = amount / 10000;
    return (tens == std::floor(tens) ? QString::number(qint64(tens)) : QString::number(tens, 'f', 1)) + QStringLiteral("万元");
}

QString pageRow(const QString& left, const QString& right = {})
{
    // Both texts are escaped here because renderedPage() puts finished rows into the page without
    // escaping them again. The two-argument arg() fills both places in one pass, so a "%2" inside
    // a name is left alone.
    return QStringLiteral("<div class=\"row\"><span>%1</span><span>%2</span></div>\n")
        .arg(left.toHtmlEscaped(), right.toHtmlEscaped());
}

} // namespace

// Keeps references only. The handlers registered by fill() read through them at each request, so
// these objects and this one have to live as long as requests are answered.
DemoPages::DemoPages(const DemoDataFiles& files, const DemoPeople& people, AccountPlatformModel& platform, CrmModel& crm,
                     CrmProfileModel& profile, CrmInviteModel& invite)
    : files_(files), people_(people), platform_(platform), crm_(crm), profile_(profile), invite_(invite)
{
}

// Reads the pages into memory and returns "" or the reason it failed. It has to run before fill(),
// which registers one address for each page found here, and after the data files are read, since
// the marks are checked against them. A page edited on disk shows after the next load.
QString DemoPages::load(const QString& folder)
{
    const QDir pages(QDir(folder).filePath(QStringLiteral("pages")));
    pages_.clear();
    // Takes the files directly in the folder, not those below it. The bare file name is the key,
    // and later the last part of the page's address.
    for (const QFileInfo& info : pages.entryInfoList({QStringLiteral("*.html"), QStringLiteral("*.css")}, QDir::Files)) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("演示网页 %1 无法读取: %2").arg(info.filePath(), file.errorString());
        pages_.insert(info.fileName(), file.readAll());
    }
    // The card handlers take this template at request time, when it is too late to report it
    // missing. A missing pages folder ends here too, as its file list is empty.
    if (!pages_.contains(QStringLiteral("card.html")))
        return QStringLiteral("演示网页目录 %1 缺少名片模板 card.html").arg(pages.path());
    // A mark that names nothing would be filled with an empty text and go unnoticed in the page,
    // so it stops the load instead.
    if (const QString mark = pageMarkUnknown(); !mark.isEmpty())
        return QStringLiteral("演示网页 %1 的标记 %2 不指向演示数据中的对象").arg(pages.path(), mark);
    return {};
}

// Returns the first mark that cannot be filled, as page name and mark, or "" when there is none.
// The ids are compared with the data files, while renderedPage() takes departments, customers and
// targets from the CRM model.
QString DemoPages::pageMarkUnknown() const
{
    const auto idsIn = [](const QJsonArray& objects, const char* key) {
        QStringList ids;
        for (const QJsonValue& value : objects)
            ids.append(pageText(value.toObject(), key));
        return ids;
    };
    const QStringList people = idsIn(files_.company().value(QStringLiteral("colleagues")).toArray(), "id");
    const QStringList departments = idsIn(files_.company().value(QStringLiteral("departments")).toArray(), "id");
    const QStringList customers = idsIn(files_.customers().value(QStringLiteral("customers")).toArray(), "id");
    const QStringList scopes = idsIn(files_.home().value(QStringLiteral("summaries")).toArray(), "scope");
    for (auto page = pages_.cbegin(); page != pages_.cend(); ++page) {
        // The card template has marks of its own, such as {{title}}, which its handler in fill()
        // replaces; here they would count as unknown.
        if (page.key() == QLatin1String("card.html"))
            continue;
        for (const QRegularExpressionMatch& match : pageMark().globalMatch(QString::fromUtf8(page.value()))) {
            const QString name = match.captured(1);
            const QStringList args = match.captured(2).split(QLatin1Char(':'), Qt::SkipEmptyParts);
            const QString first = args.value(0);
            // Stays false for a name no branch below knows. A new mark therefore needs a branch
            // here as well as one in renderedPage(), or the load fails.
            bool known = false;
            if (name == QLatin1String("company") || name == QLatin1String("quarter") || name == QLatin1String("asOf"))
                known = args.isEmpty();
            else if (name == QLatin1String("person"))
                known = people.contains(first);
            else if (name == QLatin1String("dept"))
                known = departments.contains(first);
            else if (name == QLatin1String("customer"))
                known = customers.contains(first);
            else if (name == QLatin1String("target"))
                known = scopes.contains(first) && QStringList{"1", "2", "3"}.contains(args.value(1));
            else if (name == QLatin1String("paidStars") || name == QLatin1String("visitStars"))
                known = args.size() == 1 && first.toInt() > 0;
            // A ranking's count has to be a positive number: toInt() gives 0 for a text such as
            // "five", so "{{paidStars:five}}" ends up here, as does "{{paidStars}}" without a
            // count.
            if (!known)
                return page.key() + QLatin1Char(' ') + match.captured(0);
        }
    }
    return {};
}

// Fills the page's marks from the models as they stand now, with `at`, the request's time,
// deciding the day, the month and the quarter. The lambdas work out one figure per person, stars()
// turns a figure into rows, and fill() picks the text for a mark.
QByteArray DemoPages::renderedPage(const QString& name, const QDateTime& at) const
{
    const QString page = QString::fromUtf8(pages_.value(name));
    const QDate today = at.date();
    // The month runs from its first day up to today, both included: on the 14th, a payment dated
    // the 14th counts and one dated the 20th does not yet.
    const QDate monthStart(today.year(), today.month(), 1);
    const QJsonArray colleagues = files_.company().value(QStringLiteral("colleagues")).toArray();
    // The people ranked by a figure of this month, the highest first (the
    // company's order between equals), those with none left out; a ranking
    // numbers its rows.
    const auto stars = [&](int count, bool numbered, const std::function<double(const QString& id)>& figure,
                           const std::function<QString(double)>& shown, const QString& none) {
        QList<std::pair<double, QJsonObject>> ranked;
        for (const QJsonValue& value : colleagues)
            if (const double amount = figure(pageText(value.toObject(), "id")); amount > 0)
                ranked.append({amount, value.toObject()});
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        QString rows;
        // Shows at most `count` rows: with a count of 5 and two people above zero, there are two.
        for (qsizetype i = 0; i < ranked.size() && i < count; ++i) {
            const QString id = pageText(ranked.at(i).second, "id");
            const QString who = QStringLiteral("%1 · %2").arg(people_.colleagueName(id), pageText(ranked.at(i).second, "dept"));
            // The number goes in before the name, so a percent sign in a name is not taken for a
            // place to fill.
            rows += pageRow(numbered ? QStringLiteral("%1. %2").arg(i + 1).arg(who) : who, shown(ranked.at(i).first));
        }
        // With nobody above zero, the ranking is one row saying so rather than a gap in the page.
        return rows.isEmpty() ? pageRow(none) : rows;
    };
    // What was paid this month on the deals a person owns, as the ranking counts it.
    const auto paidThisMonth = [&](const QString& id) {
        // The owner belongs to the deal, not to the payment, so the person's deals are gathered
        // first and the payments matched against them by deal id.
        QSet<QString> owned;
        for (const CrmModel::Deal& deal : crm_.deals())
            if (crm_.dealTeam(deal).ownerId == id)
                owned.insert(deal.id);
        double paid = 0;
        for (const CrmModel::Payment& payment : crm_.payments()) {
            // The first ten characters are the day. A text that is no date gives an invalid QDate,
            // which compares as earlier than the month's start, so that payment is left out.
            const QDate day = QDate::fromString(payment.paymentTime.left(10), Qt::ISODate);
            if (owned.contains(payment.dealId) && day >= monthStart && day <= today)
                paid += payment.amount.toDouble();
        }
        return paid;
    };
    // A person's check-ins this month: their own list, and an account's kept by its number.
    const auto visitsThisMonth = [&](const QString& id) {
        // One check-in may stand both in the list kept by phone and in the one kept by member id.
        // The key of id and time makes it count once.
        QSet<QString> seen;
        for (const QString& phone : {files_.accountPhone(), files_.unboundPhone()})
            if (!phone.isEmpty() && crm_.memberOf(phone) == id)
                for (const QJsonObject& trace : crm_.traces(phone))
                    seen.insert(pageText(trace, "ID") + QLatin1Char('|') + pageText(trace.value(QStringLiteral("Time")).toObject(), "Date"));
        for (const QJsonObject& trace : crm_.traces(id))
            seen.insert(pageText(trace, "ID") + QLatin1Char('|') + pageText(trace.value(QStringLiteral("Time")).toObject(), "Date"));
        double visits = 0;
        for (const QString& trace : std::as_const(seen)) {
            // Takes the time back out of the key: all that follows the first "|", cut to its ten
            // characters of date.
            const QDate day = QDate::fromString(trace.section(QLatin1Char('|'), 1).left(10), Qt::ISODate);
            visits += day >= monthStart && day <= today ? 1 : 0;
        }
        return visits;
    };
    // Gives the plain text of a mark, or finished rows for the two rankings. A department or
    // customer the CRM model does not have falls through the loops to the empty text at the end.
    const auto fill = [&](const QString& mark, const QStringList& args) -> QString {
        const QString first = args.value(0);
        if (mark == QLatin1String("company")) {
            // The first company listed is the one shown, by its short name if it has one, else by
            // its full name. An empty list gives an empty object, and so an empty text.
            const QJsonObject company = files_.company().value(QStringLiteral("companies")).toArray().at(0).toObject();
            return pageText(company, "shortName").isEmpty() ? pageText(company, "name") : pageText(company, "shortName");
        }
        if (mark == QLatin1String("person"))
            return people_.colleagueName(first);
        if (mark == QLatin1String("dept"))
            for (const CrmModel::Department& department : crm_.departments())
                if (department.id == first)
                    return department.name;
        if (mark == QLatin1String("customer"))
            for (const CrmModel::Customer& customer : crm_.customers())
                if (customer.id == first)
                    return DemoDataFiles::spokenName(customer.name);
        if (mark == QLatin1String("quarter")) {
            static const char* const kQuarters[] = {"第一季度", "第二季度", "第三季度", "第四季度"};
            // Integer division maps the months to 0 to 3: May gives (5 - 1) / 3 = 1, the second
            // quarter, and December gives 3.
            return QString::fromUtf8(kQuarters[(today.month() - 1) / 3]);
        }
        // The arguments are the scope and the period, checked at load. A target that does not read
        // as a number becomes 0 and shows as "0万元".
        if (mark == QLatin1String("target"))
            return tenThousandsText(crm_.homeTarget(first, args.value(1)).toDouble());
        if (mark == QLatin1String("asOf"))
            return at.toString(QStringLiteral("HH:mm"));
        if (mark == QLatin1String("paidStars"))
            return stars(first.toInt(), true, paidThisMonth, [](double paid) { return QStringLiteral("回款 ") + yuanText(paid); },
                         QStringLiteral("本月暂无回款"));
        // Sorted by visits like the payments ranking, but its rows carry no numbers. The count
        // travels as a double because stars() serves both figures.
        if (mark == QLatin1String("visitStars"))
            return stars(first.toInt(), false, visitsThisMonth,
                         [](double visits) { return QStringLiteral("本月拜访 %1 次").arg(qint64(visits)); },
                         QStringLiteral("本月暂无拜访"));
        return {};
    };
    QString out;
    // Where the text not yet copied begins. Each turn copies the text up to the mark, adds the
    // mark's text and moves behind the mark. Filled-in text is not searched again, so a name that
    // looks like a mark stays as it is.
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : pageMark().globalMatch(page)) {
        out += page.mid(from, match.capturedStart() - from);
        const QString mark = match.captured(1);
        const QString text = fill(mark, match.captured(2).split(QLatin1Char(':'), Qt::SkipEmptyParts));
        // The rows are made here, escaped; a name is escaped as it goes in.
        out += mark.endsWith(QLatin1String("Stars")) ? text : text.toHtmlEscaped();
        from = match.capturedEnd();
    }
    // The rest after the last mark; for a page without marks, such as a plain style sheet, this is
    // the whole of it.
    out += page.mid(from);
    return out.toUtf8();
}

// An HTML page is closed to strangers unless it is named here, so a new one is for the company's
// people by default. Files of other kinds are open; load() takes in only style sheets besides
// HTML.
bool DemoPages::publicPage(const QString& name)
{
    return name == QLatin1String("register.html") || name == QLatin1String("agreement.html") ||
           !name.endsWith(QLatin1String(".html"));
}

// All three must hold: the request carries a session that leads to a phone, that phone is not
// outside the company, and its member has a colleague's record. The phone is tested first, so the
// later lookups do not run on an empty one.
bool DemoPages::inCompanySession(const RecordedRequest& request) const
{
    const QString phone = platform_.phoneOfSession(request);
    return !phone.isEmpty() && !crm_.outsideCompany(phone) &&
           !people_.colleague(crm_.memberOf(phone)).isEmpty();
}

ServiceHost::Reply DemoPages::refusedPage()
{
    return ServiceHost::textReply(
        QStringLiteral("<html><body><p>您没有权限</p></body></html>").toUtf8(),
        "text/html; charset=utf-8", 403);
}

// A path from the data set gets this service's root in front. Anything else, a full address or an
// empty text, is returned unchanged.
QString DemoPages::servedAddress(const ServiceHost& backend, const QString& address)
{
    return address.startsWith(QLatin1Char('/')) ? backend.httpRoot() + address : address;
}

// Registers the addresses and hands them to the profile, CRM and invitation models. It needs the
// pages from load() and the backend's root address, which is written into the links here.
void DemoPages::fill(ServiceHost& backend)
{
    // Each page is filled from the company when it is asked for.
    for (auto it = pages_.cbegin(); it != pages_.cend(); ++it)
        if (it.key() != QLatin1String("card.html")) {
            // Copied for the handler, which runs long after the loop's iterator is gone. The card
            // template is passed over above, so it is not served unfilled under its own name.
            const QString name = it.key();
            backend.on("GET", QStringLiteral("/pages/") + name,
                       [this, name](const RecordedRequest& request) {
                           // The company's pages (its people's payments, visits and
                           // targets) are its people's; the registration page and the
                           // style sheet the pages name are anyone's.
                           if (!publicPage(name) && !inCompanySession(request))
                               return refusedPage();
                           return ServiceHost::textReply(renderedPage(name, request.time()),
                                                         contentTypeOf(name));
                       });
        }
    // The service agreement of the registration screen, where the client
    // looks for it on the maker's site.
    if (pages_.contains(QStringLiteral("agreement.html")))
        backend.on("GET", QStringLiteral("/html/rf_index/permission.html"),
                   ServiceHost::textReply(pages_.value(QStringLiteral("agreement.html")), contentTypeOf(QString())));
    // A card for every colleague, from the template, as the colleague is
    // named when the card is asked for.
    QHash<QString, QString> emails;
    // The e-mails are in the choosers' file, not in the colleague's own record, so they are joined
    // by id. A colleague without one there gets a card with an empty e-mail.
    for (const QJsonValue& value : files_.choosers().value(QStringLiteral("colleagues")).toArray())
        emails.insert(pageText(value.toObject(), "id"), pageText(value.toObject(), "email"));
    const QString company = pageText(files_.company().value(QStringLiteral("companies")).toArray().at(0).toObject(), "name");
    for (const QJsonValue& value : files_.company().value(QStringLiteral("colleagues")).toArray()) {
        // The handler keeps its own copy, so title, department and mobile are those at the time of
        // fill(), while the name is looked up at each request.
        const QJsonObject colleague = value.toObject();
        const QString id = pageText(colleague, "id");
        const QString email = emails.value(id);
        backend.on("GET", QStringLiteral("/pages/card/") + id,
                   [this, colleague, id, email, company](const RecordedRequest& request) {
                       // A colleague's mobile and e-mail are for the company's people.
                       if (!inCompanySession(request))
                           return refusedPage();
                       QString card = QString::fromUtf8(pages_.value(QStringLiteral("card.html")));
                       // The marks the template may use. load() does not check card.html, so a
                       // mark missing from this list would show in the card as typed.
                       const QList<QPair<const char*, QString>> fields{
                           {"{{name}}", people_.colleagueName(id)},
                           {"{{title}}", pageText(colleague, "title")},
                           {"{{dept}}", pageText(colleague, "dept")},
                           {"{{mobile}}", pageText(colleague, "mobile")},
                           {"{{email}}", email},
                           {"{{company}}", company}};
                       for (const auto& [mark, text] : fields)
                           card.replace(QLatin1String(mark), text.toHtmlEscaped());
                       return ServiceHost::textReply(card.toUtf8(), contentTypeOf(QString()));
                   });
        // Gives the profile model the full address of the card just registered, under the same id.
        profile_.setWebCard(id, servedAddress(backend, QStringLiteral("/pages/card/") + id));
    }
    // The work tab's links and the registration link as the data set names them.
    QJsonObject links = files_.fieldwork().value(QStringLiteral("links")).toObject();
    // Changes the local copy; the data set keeps its paths. A link that is not a text becomes
    // empty.
    for (auto it = links.begin(); it != links.end(); ++it)
        it.value() = servedAddress(backend, it.value().toString());
    // Every account of the company has them, each asking for its own.
    for (const QString& phone : {files_.accountPhone(), files_.unboundPhone()})
        if (!phone.isEmpty())
            crm_.setWebLinks(phone, links);
    // The registration address is set only when the data set names one, which leaves the model's
    // own value in place otherwise. The join page is handed on either way, empty if unnamed.
    const QJsonObject invitation = files_.profileData().value(QStringLiteral("invitation")).toObject();
    if (!pageText(invitation, "registerURL").isEmpty())
        invite_.setRegisterURL(servedAddress(backend, pageText(invitation, "registerURL")));
    invite_.setInvitation(servedAddress(backend, pageText(invitation, "joinPage")), company,
                          pageText(files_.company().value(QStringLiteral("account")).toObject(), "dept"));
}
