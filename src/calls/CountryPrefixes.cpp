/*
 * Keeps a built-in list of countries and dialling prefixes as a SQLite file in the caches folder
 * and reads it back as dictionaries. ensureCopy() comes first: it checks the file or writes a new
 * one through writeCopy(). allRecords() and search() only read, and return nothing while the file
 * is missing. Both pass their rows through recordsOf(), which adds the transcription to each one.
 */
#include "calls/CountryPrefixes.h"

#include "foundation/AppFolders.h"
#include "foundation/SqliteDatabase.h"
#include "server/ChineseString.h"
#include "server/NSStringPinyin.h"

#include <QDir>
#include <QFile>
#include <QVariantMap>

namespace {

const QString kFileName = QStringLiteral("register.sqlite");

// The countries and regions with their prefixes, in the table's order.
struct CountryRow {
    const char16_t* country;
    // Text rather than a number, because some prefixes hold a hyphen, such as "1-264".
    const char* prefix;
};
// Rows are inserted in this order, which is the order allRecords() relies on. Prefixes are not
// unique: "1" and "7" each stand for two countries, so a prefix cannot serve as a key.
constexpr CountryRow kCountryRows[] = {
    {u"中国", "86"},         {u"香港", "852"},        {u"澳门", "853"},        {u"台湾", "886"},
    {u"安圭拉", "1-264"},    {u"安提瓜和巴布达", "1-268"}, {u"巴哈马", "1-242"}, {u"巴巴多斯", "1-246"},
    {u"百慕大", "1-441"},    {u"开曼群岛", "1-345"},  {u"牙买加", "1-876"},    {u"美国", "1"},
    {u"加拿大", "1"},        {u"墨西哥", "52"},       {u"巴西", "55"},         {u"阿根廷", "54"},
    {u"智利", "56"},         {u"哥伦比亚", "57"},     {u"秘鲁", "51"},         {u"委内瑞拉", "58"},
    {u"英国", "44"},         {u"法国", "33"},         {u"德国", "49"},         {u"意大利", "39"},
    {u"西班牙", "34"},       {u"葡萄牙", "351"},      {u"荷兰", "31"},         {u"比利时", "32"},
    {u"瑞士", "41"},         {u"奥地利", "43"},       {u"瑞典", "46"},         {u"挪威", "47"},
    {u"丹麦", "45"},         {u"芬兰", "358"},        {u"冰岛", "354"},        {u"爱尔兰", "353"},
    {u"波兰", "48"},         {u"捷克", "420"},        {u"匈牙利", "36"},       {u"希腊", "30"},
    {u"俄罗斯", "7"},        {u"乌克兰", "380"},      {u"土耳其", "90"},       {u"以色列", "972"},
    {u"沙特阿拉伯", "966"},  {u"阿拉伯联合酋长国", "971"}, {u"卡塔尔", "974"}, {u"科威特", "965"},
    {u"伊朗", "98"},         {u"埃及", "20"},         {u"南非", "27"},         {u"尼日利亚", "234"},
    {u"肯尼亚", "254"},      {u"摩洛哥", "212"},      {u"埃塞俄比亚", "251"},  {u"日本", "81"},
    {u"韩国", "82"},         {u"朝鲜", "850"},        {u"蒙古", "976"},        {u"越南", "84"},
    {u"老挝", "856"},        {u"柬埔寨", "855"},      {u"泰国", "66"},         {u"缅甸", "95"},
    {u"马来西亚", "60"},     {u"新加坡", "65"},       {u"印度尼西亚", "62"},   {u"菲律宾", "63"},
    {u"文莱", "673"},        {u"印度", "91"},         {u"巴基斯坦", "92"},     {u"孟加拉国", "880"},
    {u"斯里兰卡", "94"},     {u"尼泊尔", "977"},      {u"哈萨克斯坦", "7"},    {u"澳大利亚", "61"},
    {u"新西兰", "64"},       {u"斐济", "679"},
};

// Builds the whole database under a temporary name and moves it into place as the last step. Any
// failure returns false.
bool writeCopy(const QString& path)
{
    // Written beside the copy and renamed, so a half-written file is never taken for it.
    const QString partial = path + QStringLiteral(".part");
    // Clears what an earlier failed run left behind; otherwise CREATE TABLE would fail on the
    // existing table.
    QFile::remove(partial);
    {
        // The block ends the connection before the file is given its permissions and renamed.
        SqliteDatabase db(partial);
        if (!db.isOpen())
            return false;
        if (!db.execute(QStringLiteral("CREATE TABLE country_mobile_prefix (country TEXT, mobile_prefix TEXT)")))
            return false;
        // One transaction for all rows: the table is filled completely or not at all, and SQLite
        // need not sync after each insert.
        db.beginTransaction();
        for (const CountryRow& row : kCountryRows)
            if (!db.execute(QStringLiteral("INSERT INTO country_mobile_prefix (country, mobile_prefix) VALUES (?, ?)"),
                            {QString::fromUtf16(row.country), QString::fromLatin1(row.prefix)}))
                return false;
        if (!db.commit())
            return false;
        db.close();
    }
    // Done before the rename, so the file already has owner-only access when it appears under its
    // final name.
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(path); // an unreadable copy is replaced
    // QFile::rename does not overwrite, which is why the old file has to be removed first.
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

// True when the file holds the table with its two columns and a row.
bool isReadableCopy(const QString& path)
{
    SqliteDatabase db(path);
    // Naming both columns makes the query fail on a table of another shape, and next() is false
    // for an empty table, so either leads to a rewrite.
    return db.isOpen() &&
           db.query(QStringLiteral("SELECT country, mobile_prefix FROM country_mobile_prefix LIMIT 1")).next();
}

// Copies the rows into plain values, so the result stays valid after the caller's database closes.
QVariantList recordsOf(SqliteResultSet rows)
{
    QVariantList out;
    while (rows.next()) {
        QVariantMap record;
        for (int i = 0; i < rows.columnCount(); ++i)
            record.insert(rows.columnName(i), rows.value(i));
        // Computed on each read rather than stored, so the file needs no such column.
        record.insert(QStringLiteral("pinyin"), CountryPrefixes::pinyinOf(record.value(QStringLiteral("country")).toString()));
        out.append(record);
    }
    return out;
}

// Puts a backslash before each LIKE wildcard and before the backslash itself: "a_b%" becomes
// "a\_b\%". It works only with a query that names the backslash in its ESCAPE clause.
QString escapedForLike(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\')
            out.append(u'\\');
        out.append(c);
    }
    return out;
}

} // namespace

namespace CountryPrefixes {

QString databasePath() { return QDir(AppFolders::caches()).filePath(kFileName); }

// Cheap to repeat: once a readable copy exists it costs one small query.
bool ensureCopy()
{
    const QString path = databasePath();
    // A file of that name is only taken when it holds the table: a
    // truncated or foreign file would leave the country list empty for good.
    if (QFile::exists(path) && isReadableCopy(path))
        return true;
    QDir().mkpath(AppFolders::caches());
    return writeCopy(path);
}

QVariantList allRecords()
{
    // Opening creates a missing file, as writeCopy() makes use of; the check keeps a mere read
    // from leaving an empty database behind.
    if (!QFile::exists(databasePath()))
        return {};
    SqliteDatabase db(databasePath());
    if (!db.isOpen())
        return {};
    return recordsOf(db.query(QStringLiteral("SELECT * FROM country_mobile_prefix")));
}

QVariantList search(const QString& text)
{
    if (text.isEmpty() || !QFile::exists(databasePath()))
        return {};
    SqliteDatabase db(databasePath());
    if (!db.isOpen())
        return {};
    // The text is bound, not pasted into the SQL, and the outer "%" signs are added after escaping
    // so they stay wildcards. Searching "国" binds "%国%" and finds 中国, 美国 and 泰国, among others.
    return recordsOf(db.query(QStringLiteral("SELECT * FROM country_mobile_prefix WHERE country LIKE ? ESCAPE '\\'"),
                              {QStringLiteral("%") + escapedForLike(text) + QStringLiteral("%")}));
}

QString pinyinOf(const QString& country)
{
    if (country.isEmpty())
        return {};
    return NSStringPinyin::chineseString(country)->string().toUpper();
}

} // namespace CountryPrefixes
