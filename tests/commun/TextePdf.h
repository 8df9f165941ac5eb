#pragma once
// Le texte d'un PDF lu par pdftotext (poppler-utils), page par page, comme le
// lirait un utilisateur qui y cherche une ligne.
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

struct TTextePdf {
    QString texte;
    int pages = 0;
    QSet<QString> lignes; // espaces compactés
    QStringList suite;    // les mêmes, dans l'ordre et avec leurs répétitions
};

// Un PDF illisible (outil absent, lecture qui n'aboutit pas) fait échouer le
// test et rend un texte vide.
inline TTextePdf LirePdf(const QString& chemin)
{
    TTextePdf t;
    const QString outil = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    EXPECT_FALSE(outil.isEmpty()) << "pdftotext manque (poppler-utils, scripts/setup)";
    if (outil.isEmpty())
        return t;
    QProcess p;
    p.start(outil, {QStringLiteral("-layout"), chemin, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000)) << "pdftotext n'a pas fini : " << chemin.toStdString();
    t.texte = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext termine chaque page par un saut de page.
    t.pages = int(t.texte.count(QLatin1Char('\f')));
    for (const QString& l : t.texte.split(QRegularExpression(QStringLiteral("[\n\f]"))))
        t.suite << l.simplified();
    t.lignes = QSet<QString>(t.suite.cbegin(), t.suite.cend());
    return t;
}

// Chaque ligne non vide de la sortie texte de kalvora-calc (notes et lignes
// d'état) se retrouve entière sur une ligne du PDF, la ligne d'état
// présentée comme telle ; rend le nombre de lignes cherchées.
inline int LignesDeLaSortieDansLePdf(const QString& sortie, const TTextePdf& pdf)
{
    int vues = 0;
    for (const QString& l : sortie.split(QLatin1Char('\n'))) {
        const QString c = l.simplified();
        if (c.isEmpty())
            continue;
        ++vues;
        EXPECT_TRUE(pdf.lignes.contains(c) || pdf.lignes.contains(QStringLiteral("État du calcul : ") + c))
            << "ligne absente du PDF : " << c.toStdString();
    }
    return vues;
}
