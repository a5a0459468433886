/*
 * Turns the base names of the tables into the names used in the database file, and prepares names
 * and search texts for use in SQL. storedName adds the account's two ids as a suffix, and
 * isStoredName takes that suffix off again to check the rest against the current tables. The
 * suffix lets several accounts' tables stand side by side in one file. Both functions treat the
 * phone contacts as the exception, so a change to the naming must be made in both.
 */
#include "im/store/DBUtilNames.h"

namespace DBUtilNames {

const QStringList& currentTables()
{
    static const QStringList kTables{
        "db_version_table", "table_loading_config", "table_zone_user", "table_user", "table_e_mail_list",
        "table_recently_message", "table_notice_list", "table_feed_metadata_list", "table_feed_attachment_list",
        "table_feed_list", "table_announce_list", "table_chat_message_2_1", "table_top_channel_item",
        "table_top_channel_item_outer", "table_top_items", "table_top_recommend_items", "table_top_type_items",
        "table_localcontacts_list", "table_user_types", "table_latest_cache", "table_topic_list_image",
        "table_topic_list_file"};
    return kTables;
}

// Holds the current tables plus table_chat, table_chat_message and table_e_mail_detail. A new
// table belongs in both lists, or removeDb leaves it behind.
const QStringList& everyTable()
{
    static const QStringList kTables{
        "db_version_table", "table_chat", "table_chat_message_2_1", "table_chat_message", "table_loading_config",
        "table_zone_user", "table_user", "table_e_mail_list", "table_e_mail_detail", "table_feed_metadata_list",
        "table_feed_attachment_list", "table_feed_list", "table_recently_message", "table_notice_list",
        "table_announce_list", "table_top_channel_item", "table_top_items", "table_top_type_items",
        "table_top_recommend_items", "table_top_channel_item_outer", "table_localcontacts_list",
        "table_user_types", "table_latest_cache", "table_topic_list_image", "table_topic_list_file"};
    return kTables;
}

QString storedName(const QString& base, const QString& userId, const QString& qzId)
{
    if (base == QLatin1String(kLocalContacts))
        return base;
    return base + u'_' + userId + u'_' + qzId;
}

bool isStoredName(const QString& name, const QString& userId, const QString& qzId)
{
    if (name == QLatin1String(kLocalContacts))
        return true;
    // For user 7 and zone 3 the suffix is "_7_3", so "table_user_7_3" is cut to "table_user" and
    // found. The leading underscore keeps "table_user_17_3" from matching.
    const QString suffix = u'_' + userId + u'_' + qzId;
    return name.endsWith(suffix) && currentTables().contains(name.chopped(suffix.size()));
}

QVariantMap sameNames(std::initializer_list<const char*> names)
{
    QVariantMap map;
    for (const char* name : names)
        map.insert(QString::fromLatin1(name), QString::fromLatin1(name));
    return map;
}

QString quoted(const QString& name)
{
    // Works on a copy because replace() changes the text in place. A quote inside the name is
    // doubled, so a"b becomes "a""b".
    QString text = name;
    return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString likeLiteral(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The backslash must be escaped too, or one typed by the user would act on the character
        // after it. "a_b" becomes "a\_b".
        if (c == u'\\' || c == u'%' || c == u'_')
            out.append(u'\\');
        out.append(c);
    }
    return out;
}

} // namespace DBUtilNames
