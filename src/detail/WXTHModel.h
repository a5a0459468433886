#pragma once

#include "records/ZQRecord.h"

#include <QVariantMap>
#include <memory>

// The record behind the header of the customer, deal and contact detail
// screens: one group of fields per screen plus a few shared ones, all texts,
// every field unset (null) in a new record. The fill operations take the
// object the first page of a timeline reply carries ("obj") and set the
// group of their screen; the remaining operations turn the stored values
// into what the header shows. The customer's and contact's figures (amounts,
// stage, deal count) come beside the object in the summary, not in it.
// Stateless apart from the fields; any thread.
class WXTHModel final : public ZQRecord {
    Q_OBJECT
    // Customer group.
    ZQ_TEXT(customer_userID, Customer_userID)
    ZQ_TEXT(customer_userName, Customer_userName)
    ZQ_TEXT(customer_imagePath, Customer_imagePath)
    ZQ_TEXT(customer_thumbPath, Customer_thumbPath)
    ZQ_TEXT(customer_address, Customer_address)
    ZQ_TEXT(customer_lng, Customer_lng)
    ZQ_TEXT(customer_lat, Customer_lat)
    ZQ_TEXT(customer_cjje, Customer_cjje)
    ZQ_TEXT(customer_yjcjje, Customer_yjcjje)
    ZQ_TEXT(customer_hkje, Customer_hkje)
    ZQ_TEXT(customer_stage, Customer_stage)
    ZQ_TEXT(customer_opportunityStage, Customer_opportunityStage)
    ZQ_TEXT(customer_stageFlag, Customer_stageFlag)
    // Shared.
    ZQ_TEXT(opportunityID, OpportunityID)
    ZQ_TEXT(opportunityCount, OpportunityCount)
    ZQ_TEXT(IsImportant, IsImportant)
    // Deal group.
    ZQ_TEXT(business_ID, Business_ID)
    ZQ_TEXT(business_name, Business_name)
    ZQ_TEXT(business_monery, Business_monery)
    ZQ_TEXT(business_stage, Business_stage)
    ZQ_TEXT(business_status, Business_status)
    ZQ_TEXT(business_source, Business_source)
    ZQ_TEXT(business_userID, Business_userID)
    ZQ_TEXT(business_userName, Business_userName)
    ZQ_TEXT(business_imagePath, Business_imagePath)
    ZQ_TEXT(business_fxrq, Business_fxrq)
    ZQ_TEXT(business_yjcjrq, Business_yjcjrq)
    ZQ_TEXT(business_cjrq, Business_cjrq)
    // Contact group.
    ZQ_TEXT(contact_id, Contact_id)
    ZQ_TEXT(contact_name, Contact_name)
    ZQ_TEXT(contact_path, Contact_path)
    ZQ_TEXT(contact_phone, Contact_phone)
    ZQ_TEXT(contact_mobilePhone, Contact_mobilePhone)
    ZQ_TEXT(contact_relation, Contact_relation)
    ZQ_TEXT(contact_userID, Contact_userID)
    ZQ_TEXT(contact_userName, Contact_userName)
    ZQ_TEXT(contact_imagePath, Contact_imagePath)
public:
    // The customer screen's record: the customer group from `obj`, the
    // amounts, stage, status, `opportunityID` and `opportunityCount` from the
    // summary's `figures`.
    static std::shared_ptr<WXTHModel> customerFrom(const QVariantMap& obj, const QVariantMap& figures);
    // The deal screen's record: the deal group and `IsImportant`;
    // `business_monery` holds the amount grouped by thousands (the won or
    // lost amount once closed, else the planned one).
    static std::shared_ptr<WXTHModel> businessFrom(const QVariantMap& obj);
    // The contact screen's record: the contact group from `obj` and the
    // summary's `opportunityCount` ("0" for a missing, empty or null count).
    static std::shared_ptr<WXTHModel> contactFrom(const QVariantMap& obj, const QVariantMap& figures);

    // The text of a deal stage code "0" to "6"; an absent, empty or
    // non-numeric code reads as "0"; "" for any other number.
    static QString stageText(const QString& code);
    // The customer's stage badge image and its background, by the deal's
    // status (`customer_stageFlag`) and stage read as integers (absent or
    // non-numeric: 0): status 0 "img_bs_1_n"; 1 "img_bs_<stage>_s"; 2 and 3
    // "img_bs_<stage>_d" ("img_bs_1_d" at stage 0), on "bg_img_14" (0, 1)
    // or "bg_img_13" (2, 3); any other status "" for both.
    QString stageBadgeImage() const;
    QString stageBadgeBackground() const;
    // "生意X" with the count.
    QString opportunityCountText() const;

    // The deal's title, marked when it is stalled ("2") or void ("3").
    QString businessTitle() const;
    // The amount as shown (`business_monery`).
    QString businessAmountText() const;
    QString businessHeaderBackground() const;
    bool businessIsClosed() const;
    // "发现日期： …"; "预计成交日期： …" while open (else ""); "成交日期： …"
    // when won, "输单日期： …" when lost (else "").
    QString businessDiscoverLine() const;
    QString businessExpectedLine() const;
    QString businessEndLine() const;

    // The relation's label and icon for codes "0" to "5"; those of "0" (no
    // level chosen) for an empty, non-numeric or unknown code.
    static QString relationLabel(const QString& code);
    static QString relationIcon(const QString& code);
};
