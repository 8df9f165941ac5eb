#include "calc/UTextesNdc.h"

#include "util/Erreurs.h"
#include "util/Interaction.h"
#include "util/StringUtils.h"
#include "util/Utils.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

struct TEtatTextes {
    QString fichierImpose;
    QString langues;  // une langue par ligne
    int index = 0;
    QMap<int, QString> table;
    // Vrai quand la dernière lecture a lu tout le fichier : un fichier
    // illisible ne donne aucun texte aux sorties, même ceux lus avant sa faute.
    bool lu = false;
};

TEtatTextes& Etat()
{
    static TEtatTextes etat;
    return etat;
}

const QString CRLF = QStringLiteral("\r\n");


// Lecteur de lignes du fichier. Un fichier enregistré par un éditeur d'ici
// n'a que LF en fin de ligne : on l'accepte comme CR LF, sinon tout le
// fichier ne ferait qu'une ligne.
class TLecteurLignes {
public:
    explicit TLecteurLignes(const QString& texte)
        : FTexte(texte)
    {
    }

    bool Fini() const { return FPos >= FTexte.size(); }

    // Ligne suivante débarrassée de ses blancs et de son commentaire ; les
    // lignes vides après cela sont sautées, sauf dans la section des
    // langues, où une ligne vide la termine. Vide à la fin du fichier.
    QString Suivante(bool sectionLangues)
    {
        for (;;) {
            if (Fini())
                return {};
            QString ligne = SansBlancsAuxBouts(Brute());
            if (sectionLangues && ligne.isEmpty())
                return {};
            const qsizetype commentaire = ligne.indexOf(QStringLiteral(";;"));
            if (commentaire >= 0)
                ligne = SansBlancsAuxBouts(ligne.left(commentaire));
            if (!ligne.isEmpty())
                return ligne;
        }
    }

private:
    const QString FTexte;
    qsizetype FPos = 0;

    QString Brute()
    {
        const qsizetype lf = FTexte.indexOf(QLatin1Char('\n'), FPos);
        QString ligne;
        if (lf < 0) {
            ligne = FTexte.mid(FPos);
            FPos = FTexte.size();
        } else {
            ligne = FTexte.mid(FPos, lf - FPos);
            FPos = lf + 1;
        }
        if (ligne.endsWith(QLatin1Char('\r')))
            ligne.chop(1);
        return ligne;
    }
};

// Numéro de texte : entier décimal d'au moins 1 (0, un négatif ou un
// dépassement rendent le fichier illisible).
bool LireNumero(const QString& ligne, int& numero)
{
    const QString s = SansBlancsAuxBouts(ligne);
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    bool ok = false;
    numero = s.toInt(&ok, 10);
    return ok && numero >= 1;
}

enum class TLecture { Lu, Absent, Illisible };

// Le contenu du fichier. Un fichier présent qu'on ne peut pas ouvrir (droits
// de lecture refusés, objet qui n'est pas un fichier ordinaire) est
// illisible tout de suite : le lecteur général réessaierait pendant de
// longues minutes avant d'abandonner.
TLecture LireFichier(const QString& chemin, QString& texte)
{
    texte.clear();
    const QFileInfo info(chemin);
    if (!info.exists() || info.isDir())
        return TLecture::Absent;
    {
        QFile essai(chemin);
        if (!info.isFile() || !essai.open(QIODevice::ReadOnly))
            return TLecture::Illisible;
    }
    try {
        ChargerTexte(chemin, texte);
    } catch (const EErreur&) {
        return TLecture::Illisible;
    }
    return TLecture::Lu;
}

} // namespace

QString FichierTextesNdc()
{
    if (!Etat().fichierImpose.isEmpty())
        return Etat().fichierImpose;
    return DossierAppli() + QStringLiteral("textesndc.txt");
}

void DefinirFichierTextesNdc(const QString& chemin)
{
    Etat().fichierImpose = chemin;
}

bool ChargerTextesNdc(bool signaler)
{
    TEtatTextes& etat = Etat();
    const QString chemin = FichierTextesNdc();
    etat.lu = false;
    QString contenu;
    const TLecture lecture = LireFichier(chemin, contenu);
    contenu = SansBlancsAuxBouts(contenu);
    const auto illisible = [&] {
        if (signaler)
            Interaction().Message(QStringLiteral("fichier des textes de NdC illisible : ") + chemin);
        return false;
    };
    if (lecture == TLecture::Illisible)
        return illisible();
    if (contenu.isEmpty()) {
        if (signaler)
            Interaction().Message(QStringLiteral("pas trouvé le fichier des textes de NdC : ") + chemin);
        return false;
    }

    etat.langues.clear();
    etat.table.clear();
    TLecteurLignes lecteur(contenu);
    int nbLangues = 0;
    for (QString nom = lecteur.Suivante(true); !nom.isEmpty(); nom = lecteur.Suivante(true)) {
        etat.langues += (nbLangues ? CRLF : QString()) + nom.toLower();
        ++nbLangues;
    }
    etat.index = 0;

    for (QString ligne = lecteur.Suivante(false); !ligne.isEmpty(); ligne = lecteur.Suivante(false)) {
        int numero = 0;
        if (!LireNumero(ligne, numero))
            return illisible();
        QString texte;
        for (int k = 0; k < nbLangues; ++k) {
            const QString entree = lecteur.Suivante(false);
            if (entree.size() < 2 || !entree.startsWith(QLatin1Char('>'))
                || !entree.endsWith(QLatin1Char('<')))
                return illisible();
            texte += entree.mid(1, entree.size() - 2) + CRLF;
        }
        texte.replace(QLatin1Char('_'), QLatin1Char('\t'));
        etat.table.insert(numero, texte);
    }
    etat.lu = true;
    return true;
}

void ChoisirLangueNdc(const QString& nom)
{
    TEtatTextes& etat = Etat();
    if (etat.table.isEmpty())
        ChargerTextesNdc(true);
    etat.index = std::max(0, RangLangueNdc(nom));
}

int RangLangueNdc(const QString& nom)
{
    const QString cherche = nom.toLower();
    const QString& langues = Etat().langues;
    const int n = langues.isEmpty() ? 0 : int(NbLignes(langues));
    for (int i = 0; i < n; ++i)
        if (Ligne(i, langues) == cherche)
            return i;
    return -1;
}

QString LangueNdc()
{
    const QString nom = Ligne(Etat().index, Etat().langues);
    return nom.isEmpty() ? QStringLiteral("erreur") : nom;
}

int IndexLangueNdc()
{
    return Etat().index;
}

QString LanguesNdc()
{
    return Etat().langues;
}

QString TexteNdcNumero(int n)
{
    return Etat().table.value(n);
}

QString TexteNdcLangueCourante(int n)
{
    const TEtatTextes& etat = Etat();
    if (!etat.lu)
        return {};
    const auto entree = etat.table.constFind(n);
    if (entree == etat.table.cend())
        return {};
    // Une ligne par langue, chacune finie par CR LF.
    qsizetype debut = 0;
    for (int i = 0; i < etat.index; ++i) {
        debut = entree->indexOf(CRLF, debut);
        if (debut < 0)
            return {};
        debut += CRLF.size();
    }
    const qsizetype fin = entree->indexOf(CRLF, debut);
    return fin < 0 ? QString() : entree->mid(debut, fin - debut);
}

const QMap<int, QString>& TableTextesNdc()
{
    return Etat().table;
}
