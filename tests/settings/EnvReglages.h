/*
 * Gives each test its own settings in a temporary folder. The constructor points XDG_CONFIG_HOME,
 * XDG_DATA_HOME and both QSettings scopes at subfolders of that folder. It first saves the two
 * variables, and the destructor restores them. LireOctets and EcrireOctets let tests seed or
 * inspect those files byte for byte.
 */
#pragma once
// Réglages d'un test isolés dans un dossier temporaire : registre de
// QSettings (utilisateur et système) et dossiers XDG.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

class EnvReglages {
public:
    // FDossier is declared before FAnciens, so the temporary folder already exists when the body
    // runs; the old values are saved before qputenv overwrites them.
    EnvReglages()
    {
        EXPECT_TRUE(FDossier.isValid());
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            // Stores whether the variable was set as well as its value, so an unset variable is
            // unset again rather than restored as empty.
            FAnciens.append({v, qgetenv(v), qEnvironmentVariableIsSet(v)});
        }
        QDir().mkpath(Config());
        QDir().mkpath(Donnees());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(Donnees()));
        // On Unix the native format is INI, so application files land under Config(), at the paths
        // given by FichierAppli and FichierEditeur.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Config());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, Systeme());
    }
    // Only the two XDG variables are restored here; the folder itself is removed later by
    // QTemporaryDir's own destructor.
    ~EnvReglages()
    {
        for (const auto& a : FAnciens) {
            if (a.present)
                qputenv(a.nom, a.valeur);
            else
                qunsetenv(a.nom);
        }
    }

    QString Racine() const { return FDossier.path(); }
    QString Config() const { return FDossier.path() + QStringLiteral("/config"); }
    QString Donnees() const { return FDossier.path() + QStringLiteral("/donnees"); }
    QString Systeme() const { return FDossier.path() + QStringLiteral("/systeme"); }
    // Fichier du registre de l'application et de la clé de l'éditeur.
    QString FichierAppli() const { return Config() + QStringLiteral("/Vorn/Kalvora.conf"); }
    QString FichierEditeur() const { return Config() + QStringLiteral("/Vorn.conf"); }

    // A missing or unreadable file yields an empty array, so tests can compare it directly against
    // the expected bytes.
    static QByteArray LireOctets(const QString& nom)
    {
        QFile f(nom);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }
    // Creates parent folders first. The ASSERTs return only from this helper: the calling test is
    // marked failed but keeps running.
    static void EcrireOctets(const QString& nom, const QByteArray& octets)
    {
        QDir().mkpath(QFileInfo(nom).absolutePath());
        QFile f(nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(octets), octets.size());
    }

private:
    struct TAncien {
        const char* nom;
        QByteArray valeur;
        bool present;
    };
    QTemporaryDir FDossier;
    QList<TAncien> FAnciens;
};
