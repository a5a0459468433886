// Filing contacts under index letters, the filter, and a saved contact
// replacing its row; plain records, no screen.
#include "kits/addressbook/ContactSections.h"
#include "kits/addressbook/CustomerNameFilter.h"
#include "records/ZQCustomerModel.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Checks how contacts are filed under index letters, kept sorted, replaced after a save and found
// by the filter. Records are wrapped in QVariants and passed to ContactSections, whose result
// pairs the ordered section titles with the rows under each title. group() builds that result in
// one go and insert() changes it in place, and both must arrive at the same order. The last test
// compares the filter's matching with a plain search in the folded name.
QVariant person(const QString& id, const QString& name)
{
    auto contact = std::make_shared<ZQContactModel>();
    contact->setID(id);
    contact->setName(name);
    return recordVariant(contact);
}

// Keeps the order of the rows, so comparing its result checks the sorting as well as the content.
QStringList namesOf(const QVariantList& rows)
{
    QStringList names;
    for (const QVariant& row : rows)
        names.append(recordCast<ZQPersonModel>(row)->Name());
    return names;
}

// A Latin letter is raised to upper case and an ideograph filed by its pinyin, 张 (zhang) under Z.
// A digit, a sign or an empty name falls under "#".
TEST(ContactSections, KeysFollowTheFirstLetterOrPinyinInitial)
{
    const struct {
        QString name;
        QString key;
    } cases[] = {
        {QStringLiteral("张三"), QStringLiteral("Z")}, {QStringLiteral("alice"), QStringLiteral("A")},
        {QStringLiteral("Bob"), QStringLiteral("B")},  {QStringLiteral("3M公司"), QStringLiteral("#")},
        {QString(), QStringLiteral("#")},              {QStringLiteral("@home"), QStringLiteral("#")},
        {QStringLiteral("李四"), QStringLiteral("L")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContactSections::sectionKey(c.name), c.key) << c.name.toStdString();
}

TEST(ContactSections, OnlyFilledSectionsInOrderWithTheSignFirstAndTheRecordUnchanged)
{
    // Held apart so that the same record can be looked at again after grouping.
    const QVariant empty = person(QStringLiteral("c5"), QString());
    const auto grouped = ContactSections::group({person(QStringLiteral("c1"), QStringLiteral("张三")),
                                                 person(QStringLiteral("c2"), QStringLiteral("alice")),
                                                 person(QStringLiteral("c3"), QStringLiteral("Bob")),
                                                 person(QStringLiteral("c4"), QStringLiteral("3M公司")), empty});
    EXPECT_EQ(grouped.sectionTitles, (QStringList{"#", "A", "B", "Z"}));
    // "3M公司" and the empty name share the "#" section, so five contacts make four sections.
    EXPECT_EQ(grouped.dataSource.value("#").size(), 2);
    EXPECT_EQ(grouped.dataSource.size(), 4);
    // Shown as the sign, but the record (maybe the cache's too) keeps its empty name.
    EXPECT_EQ(recordCast<ZQPersonModel>(empty)->Name(), QString());
    // The sign shown for an empty name is the full-width "＃", not the ASCII "#" used as the
    // section key.
    EXPECT_EQ(ContactSections::shownName(QString()), QStringLiteral("＃"));
    EXPECT_EQ(ContactSections::shownName(QStringLiteral("Bob")), QStringLiteral("Bob"));
}

TEST(ContactSections, ASavedContactReplacesTheRowOfItsIdAndAnEmptiedSectionGoes)
{
    auto grouped = ContactSections::group({person(QStringLiteral("c1"), QStringLiteral("张三")),
                                           person(QStringLiteral("c2"), QStringLiteral("alice"))});
    // The ID decides, not the name: c1 leaves Z, where it was 张三, and enters B as Bob. Z is then
    // empty and its title goes too.
    ContactSections::insert(grouped, person(QStringLiteral("c1"), QStringLiteral("Bob")));
    EXPECT_EQ(grouped.sectionTitles, (QStringList{"A", "B"}));
    EXPECT_EQ(namesOf(grouped.dataSource.value("B")), QStringList{"Bob"});
    // A new contact joins its section at its sorted place.
    ContactSections::insert(grouped, person(QStringLiteral("c9"), QStringLiteral("amy")));
    EXPECT_EQ(namesOf(grouped.dataSource.value("A")), (QStringList{"alice", "amy"}));
    // A section that did not exist yet is put in its place among the titles, here "#" before "A".
    ContactSections::insert(grouped, person(QStringLiteral("c8"), QString()));
    EXPECT_EQ(grouped.sectionTitles.first(), QStringLiteral("#"));
}

// The order follows the user's locale also after it changes: "ö" sorts as
// an "o" in Chinese and after "z" in Swedish.
TEST(ContactSections, NamesSortByTheLocaleOfTheMoment)
{
    // All three names fall under A, so only the sorting within one section is tested. The capital
    // in "Aö" must not move it ahead of "ab".
    const QVariantList rows{person(QStringLiteral("c1"), QStringLiteral("az")),
                            person(QStringLiteral("c2"), QStringLiteral("Aö")),
                            person(QStringLiteral("c3"), QStringLiteral("ab"))};
    // A default-constructed QLocale copies the present default, which is put back at the end for
    // the tests that follow.
    const QLocale before;
    // Chinese comes again after Swedish, so an order remembered from an earlier locale would show
    // up.
    const struct {
        QLocale locale;
        QStringList names;
    } cases[] = {
        {QLocale(QLocale::Chinese, QLocale::China), {"ab", "Aö", "az"}},
        {QLocale(QLocale::Swedish, QLocale::Sweden), {"ab", "az", "Aö"}},
        {QLocale(QLocale::Chinese, QLocale::China), {"ab", "Aö", "az"}},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(namesOf(ContactSections::group(rows).dataSource.value("A")), c.names) << c.locale.name().toStdString();
        // Inserting one by one into an empty result must give the same order as grouping all at
        // once.
        auto grouped = ContactSections::group({});
        for (const QVariant& row : rows)
            ContactSections::insert(grouped, row);
        EXPECT_EQ(namesOf(grouped.dataSource.value("A")), c.names) << c.locale.name().toStdString();
    }
    QLocale::setDefault(before);
}

TEST(ContactSections, TheFilterComparesTheNameOnlyWithoutCaseOrAccents)
{
    const QVariantList rows{person(QStringLiteral("c1"), QStringLiteral("张三")),
                            person(QStringLiteral("c2"), QStringLiteral("Zoë")),
                            person(QStringLiteral("c3"), QStringLiteral("Bob"))};
    // Pinyin serves the sections but not the filter, so "zhang" does not find 张三. An empty text
    // finds nothing rather than everything.
    EXPECT_TRUE(ContactSections::filter(rows, QStringLiteral("zhang")).isEmpty());
    EXPECT_TRUE(ContactSections::filter(rows, QString()).isEmpty());
    EXPECT_EQ(namesOf(ContactSections::filter(rows, QStringLiteral("zoe"))), QStringList{"Zoë"});
    EXPECT_EQ(namesOf(ContactSections::filter(rows, QStringLiteral("张"))), QStringList{"张三"});
}

// A name of Latin letters, signs and ideographs matches as its whole fold
// (decomposed, without marks, case-folded) would, whatever stands around
// each character: "cafe" finds "CAFÉ", "ss" finds "Straße" if the fold
// makes "ss" of "ß", and a sign folded to nothing joins its neighbours.
TEST(ContactSections, EveryLatinCharacterMatchesAsTheWholeNameFolds)
{
    QString scratch;
    // Runs from the space up to U+02FF, just below the combining marks that start at U+0300: 736
    // characters.
    for (char16_t unit = 0x20; unit < 0x300; ++unit) {
        const QChar c(unit);
        const QString name = QStringLiteral("Ab") + c + QStringLiteral("Cd张");
        // The yardstick: fold the whole name, then search it plainly. foldedContains() gets the
        // unfolded name and must agree.
        const QString whole = CustomerNameFilter::folded(name);
        // The texts cover the character alone, with its left neighbour, and with what follows it.
        // "bc" tells whether the neighbours join: a character folded to nothing leaves "abcd张",
        // which contains it, while "x" gives "abxcd张", which does not.
        const QStringList wanted = {whole, CustomerNameFilter::folded(QString(c)), QStringLiteral("bc"),
                                    CustomerNameFilter::folded(QStringLiteral("b") + c),
                                    CustomerNameFilter::folded(c + QStringLiteral("cd张"))};
        for (const QString& text : wanted) {
            // A character folded to nothing makes an empty text, which QString::contains() finds
            // in any string, so there is nothing to compare.
            if (text.isEmpty())
                continue;
            SCOPED_TRACE(QStringLiteral("U+%1 in %2 for %3").arg(int(unit), 4, 16, QChar(u'0')).arg(name, text).toStdString());
            // Compares both answers, so a false match fails just like a missed one.
            EXPECT_EQ(CustomerNameFilter::foldedContains(name, text, scratch), whole.contains(text));
        }
    }
}

} // namespace
