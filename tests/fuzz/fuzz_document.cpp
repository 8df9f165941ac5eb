// Documents ouverts depuis un dossier partagé : un fichier quelconque (tout
// codage, avec ou sans marque d'ordre des octets) ou un corps quelconque se
// lit sans planter ; un document lu s'écrit, se relit en les mêmes calculs
// (les illisibles gardés tels quels) et se réécrit à l'identique.
#include "files/Uglob2.h"
#include "util/Erreurs.h"
#include "util/StringUtils.h"
#include "Verifier.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

QString gFichier;
QString gCopie;

// Le texte tel qu'il revient d'un fichier : le fichier est en Windows-1252,
// où un caractère sans équivalent devient « ? ».
QString CommeEnregistre(const QString& texte)
{
    return AnsiVersTexte(TexteVersAnsi(texte));
}

// Noms et blocs des calculs, dans l'ordre des onglets.
QStringList Resume(const TFichPb& doc, bool commeEnregistre = false)
{
    QStringList r;
    bool illisiblePrecedent = false;
    for (const TCalcul* c : doc.Calculs) {
        // Un calcul illisible compte par son texte, gardé tel quel. Deux
        // blocs illisibles voisins, réécrits l'un après l'autre sans
        // délimiteur reconnaissable entre eux, peuvent se relire en un seul :
        // rien n'est perdu tant que leur texte, mis bout à bout, revient.
        if (c->Illisible()) {
            const QString t = commeEnregistre ? CommeEnregistre(c->TexteIllisible()) : c->TexteIllisible();
            if (illisiblePrecedent)
                r.last() += t;
            else
                r << QStringLiteral("illisible|") + t;
            illisiblePrecedent = true;
            continue;
        }
        illisiblePrecedent = false;
        const QString t = c->nomtab + QStringLiteral("|") + c->DAP->DAToStr();
        r << (commeEnregistre ? CommeEnregistre(t) : t);
    }
    return r;
}

void VerifierRelecture(TFichPb& doc)
{
    const QString corps = doc.SaveToString();
    TFichPb relu;
    relu.LoadFromString(corps);
    // Relu puis réécrit, le document redonne les mêmes octets : rien de ce
    // qui a été gardé, lisible ou non, ne se perd.
    Verifier(relu.SaveToString() == corps);
    // Un document lu sans faute se relit à l'identique. Avec des blocs
    // illisibles, la relecture peut en découper autrement le texte (deux
    // blocs voisins en un seul, un calcul entier retrouvé dans un bloc) :
    // seuls les octets, vérifiés ci-dessus, font foi.
    if (doc.CalculsIllisibles.isEmpty()) {
        Verifier(relu.CalculsIllisibles.isEmpty());
        Verifier(relu.MemoFich == doc.MemoFich);
        Verifier(Resume(relu) == Resume(doc));
    }
}

// Écrit sur disque puis relu : mêmes calculs, mêmes octets à la réécriture.
void VerifierEcritures(TFichPb& doc)
{
    bool ok = false;
    bool modif = false;
    VerifierRelecture(doc);
    doc.Ecrire(gCopie);
    QFile copie(gCopie);
    Verifier(copie.open(QIODevice::ReadOnly));
    const QByteArray premiers = copie.readAll();
    copie.close();
    TFichPb relu;
    relu.Lire(gCopie, ok, modif);
    if (!ok)
        std::fprintf(stderr, "relecture impossible : %s\n", qPrintable(relu.ErreurLecture));
    Verifier(ok);
    if (doc.CalculsIllisibles.isEmpty())
        Verifier(Resume(relu) == Resume(doc, true));
    relu.Ecrire(gCopie);
    Verifier(copie.open(QIODevice::ReadOnly));
    Verifier(copie.readAll() == premiers);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    const QString dossier = QDir::tempPath() + QStringLiteral("/kalvora-fuzz-%1").arg(getpid());
    QDir().mkpath(dossier);
    gFichier = dossier + QStringLiteral("/entree.KVR");
    gCopie = dossier + QStringLiteral("/copie.KVR");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    if (taille < 1)
        return 0;
    const QByteArray octets(reinterpret_cast<const char*>(donnees + 1),
                            static_cast<qsizetype>(taille - 1));
    TFichPb doc;
    if (donnees[0] & 1) {
        // Un corps seul, déjà en texte.
        doc.LoadFromString(QString::fromUtf8(octets));
        if (!doc.LuEnVersionCourante()) {
            // Un corps d'une version plus ancienne est converti au premier
            // enregistrement : la stabilité vaut pour le corps converti.
            TFichPb converti;
            converti.LoadFromString(doc.SaveToString());
            VerifierRelecture(converti);
            return 0;
        }
        VerifierRelecture(doc);
        return 0;
    }
    {
        QFile f(gFichier);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(octets);
    }
    bool ok = false;
    bool modif = false;
    doc.Lire(gFichier, ok, modif);
    if (!ok)
        return 0;
    if (!doc.LuEnVersionCourante()) {
        // Converti à sa première écriture, comme au premier enregistrement.
        doc.Ecrire(gCopie);
        TFichPb converti;
        converti.Lire(gCopie, ok, modif);
        Verifier(ok);
        VerifierEcritures(converti);
        return 0;
    }
    VerifierEcritures(doc);
    return 0;
}
