#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Plays a short sound from the application's resources
// (":/sounds/<name>.<type>") and forgets it: no completion, no failure.
// The real backend uses QtMultimedia and keeps silent when the machine has
// no audio output or the resource is missing. Main thread.
class SoundPlayer final {
public:
    // Where a play request goes.
    class Backend {
    public:
        virtual ~Backend();
        virtual void play(const QString& name, const QString& type) = 0;
    };

    // A backend that plays nothing and notes every request, oldest first.
    class Recording final : public Backend {
    public:
        void play(const QString& name, const QString& type) override;
        QList<QPair<QString, QString>> played;
    };

    SoundPlayer() = delete;

    static void playResource(const QString& name, const QString& type);
    // The resource path of a sound.
    static QString resourcePath(const QString& name, const QString& type);

    // Installs a backend (null: the QtMultimedia one again); the caller
    // keeps it alive while installed.
    static void setBackend(Backend* backend);
};
