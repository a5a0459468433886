#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The dictation settings, one shared instance. The values are texts handed
// to the speech SDK as they are; nothing in the client changes them.
class IATConfig final {
public:
    // The one instance, made on first use, once even when several threads
    // ask at the same time.
    static IATConfig& sharedInstance();

    // Stores the defaults.
    void defaultSetting();

    QString speechTimeout() const { return speechTimeout_; }
    void setSpeechTimeout(const QString& value) { speechTimeout_ = value; }
    QString vadEos() const { return vadEos_; }
    void setVadEos(const QString& value) { vadEos_ = value; }
    QString vadBos() const { return vadBos_; }
    void setVadBos(const QString& value) { vadBos_ = value; }
    QString language() const { return language_; }
    void setLanguage(const QString& value) { language_ = value; }
    QString accent() const { return accent_; }
    void setAccent(const QString& value) { accent_ = value; }
    QString dot() const { return dot_; }
    void setDot(const QString& value) { dot_ = value; }
    QString sampleRate() const { return sampleRate_; }
    void setSampleRate(const QString& value) { sampleRate_ = value; }
    bool haveView() const { return haveView_; }
    void setHaveView(bool value) { haveView_ = value; }
    QVariantList accentIdentifer() const { return accentIdentifer_; }
    void setAccentIdentifer(const QVariantList& value) { accentIdentifer_ = value; }
    QStringList accentNickName() const { return accentNickName_; }
    void setAccentNickName(const QStringList& value) { accentNickName_ = value; }

    // The values the settings allow.
    static QString mandarin() { return QStringLiteral("mandarin"); }
    static QString cantonese() { return QStringLiteral("cantonese"); }
    static QString henanese() { return QStringLiteral("henanese"); }
    static QString chinese() { return QStringLiteral("zh_cn"); }
    static QString english() { return QStringLiteral("en_us"); }
    static QString lowSampleRate() { return QStringLiteral("8000"); }
    static QString highSampleRate() { return QStringLiteral("16000"); }
    static QString isDot() { return QStringLiteral("1"); }
    static QString noDot() { return QStringLiteral("0"); }

    // --- Tests: the next sharedInstance() makes a fresh instance. Only
    // while no other thread asks for it.
    static void resetForTesting();

private:
    IATConfig();

    QString speechTimeout_;
    QString vadEos_;
    QString vadBos_;
    QString language_;
    QString accent_;
    QString dot_;
    QString sampleRate_;
    bool haveView_ = true;
    QVariantList accentIdentifer_;
    QStringList accentNickName_;
};
