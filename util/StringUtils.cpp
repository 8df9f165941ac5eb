/*
 * Handles lists of fields split by a separator, delimited text blocks, file reading and writing
 * with encoding detection, and a few small conversions. Each public list function passes its
 * QString, QChar or CRLF separator as a QStringView to one helper in the anonymous namespace, so
 * character and string separators share one implementation. Field indices start at 0, while PosNum
 * positions start at 1. DelimiterTexte wraps a text between delimiters that do not occur in it,
 * and ExtraireBloc takes the next such block back out. ChargerTexte retries failed reads with
 * growing waits through Attendre, whose pause InstallerPauseLecture can replace. RangerTexte
 * always writes Windows-1252 using TableAnsi.
 */
#include "util/StringUtils.h"

#include <array>

#include "util/Erreurs.h"
#include "util/Nombres.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringView>
#include <QTextCodec>
#include <QThread>

#include <charconv>
#include <string>

namespace {

// CRLF is the line separator for the Ligne family, and it ends multi-line block delimiters.
const QString CRLF = QStringLiteral("\r\n");
// A delimiter is this prefix, then zero or more '_', one capital letter, and " >".
const QString DebutDelimiteur = QStringLiteral("< délimstr ");

// Une vue d'un caractère : les formes à séparateur caractère partagent le
// code des formes à séparateur texte.
inline QStringView VueCar(const QChar& c)
{
    // The view points at the wrapper's own parameter, which lives for the whole forwarded call.
    return QStringView(&c, 1);
}

void VerifierSeparateur(QStringView sep, const char* fonction)
{
    // Every field helper rejects an empty separator this way, as a design error.
    if (sep.isEmpty())
        throw EErreur(QStringLiteral("erreur conception: séparateur vide dans %1")
                          .arg(QLatin1String(fonction)));
}

// Index (à partir de 0) du début du champ n, en ne lisant que les n premiers
// séparateurs ; -1 quand il y en a moins de n.
qsizetype DebutChamp(QStringView s, QStringView sep, int n)
{
    // Example: s "a;b;c" with sep ";" and n=2 finds ';' at 1 (p=2), then at 3 (p=4), and returns
    // 4, the start of "c". With n=0 it returns 0.
    qsizetype p = 0;
    for (int k = 0; k < n; ++k) {
        const qsizetype i = s.indexOf(sep, p);
        if (i < 0)
            return -1;
        p = i + sep.size();
    }
    return p;
}

qsizetype NbOccurrencesVue(QStringView s, QStringView sub, qsizetype limite)
{
    if (sub.isEmpty() || s.isEmpty())
        return 0;
    // A limite of 0 means the whole string. Otherwise an occurrence counts only if it starts at or
    // before 1-based position limite.
    if (limite == 0)
        limite = s.size();
    qsizetype nb = 0;
    qsizetype p = 0;
    for (;;) {
        const qsizetype i = s.indexOf(sub, p);
        // i est un index à partir de 0, la limite une position à partir de 1.
        if (i < 0 || i + 1 > limite)
            return nb;
        ++nb;
        // The search skips past each match, so matches never overlap: "aaaa" holds "aa" twice.
        p = i + sub.size();
    }
}

qsizetype NbChampsVue(QStringView s, QStringView sep)
{
    VerifierSeparateur(sep, "NbChamps");
    // Empty text has no fields. Otherwise there is one more field than there are separators, so
    // ";" has 2 fields and "a;;b" has 3.
    return s.isEmpty() ? 0 : NbOccurrencesVue(s, sep, 0) + 1;
}

qsizetype PosNumVue(int n, QStringView s, QStringView sep)
{
    if (n < 0)
        throw EErreur(QStringLiteral("PosNum : index négatif"));
    VerifierSeparateur(sep, "PosNum");
    if (s.isEmpty())
        return 0;
    const qsizetype p = DebutChamp(s, sep, n);
    // Example: "a;b;c" with n=2 gives 5. The result is 0 for empty text or when there are fewer
    // than n separators.
    return p < 0 ? 0 : p + 1;
}

QString ExtrairePremierVue(QString& liste, QStringView sep)
{
    VerifierSeparateur(sep, "ExtrairePremier");
    const qsizetype i = QStringView(liste).indexOf(sep);
    if (i < 0) {
        // Moving out and then assigning an empty QString leaves liste in a defined empty state,
        // not a moved-from one.
        QString tout = std::move(liste);
        liste = QString();
        return tout;
    }
    QString premier = liste.left(i);
    // Ôter le début d'un QString non partagé ne fait qu'avancer son début :
    // pas de recopie du reste de la liste.
    liste.remove(0, i + sep.size());
    return premier;
}

QString ExtraireDernierVue(QString& liste, QStringView sep)
{
    VerifierSeparateur(sep, "ExtraireDernier");
    const qsizetype i = QStringView(liste).lastIndexOf(sep);
    if (i < 0) {
        QString tout = std::move(liste);
        liste = QString();
        return tout;
    }
    // The last field is the text after the last separator. liste keeps what comes before that
    // separator.
    QString dernier = liste.mid(i + sep.size());
    liste.truncate(i);
    return dernier;
}

QString ChampVue(int n, const QString& liste, QStringView sep)
{
    if (n < 0)
        throw EErreur(QStringLiteral("PosNum : index négatif"));
    VerifierSeparateur(sep, "Champ");
    if (liste.isEmpty())
        return QString();
    const QStringView vue(liste);
    const qsizetype p = DebutChamp(vue, sep, n);
    if (p < 0)
        return QString();
    // Le dernier champ s'arrête au séparateur ajouté en fin de liste, c'est-
    // à-dire à la fin du texte.
    const qsizetype fin = vue.indexOf(sep, p);
    // Example: "a;b;c" with n=1 gives p=2 and fin=3, so the result is "b". A field beyond the last
    // one gives an empty string.
    return fin < 0 ? liste.mid(p) : liste.mid(p, fin - p);
}

QString StrInsererVue(int n, const QString& item, const QString& liste, QStringView sep,
                      bool remplacer)
{
    if (n < 0)
        throw EErreur(QStringLiteral("StrInserer : index négatif"));
    VerifierSeparateur(sep, "StrInserer");
    // Chaque champ, le dernier compris, finit par un séparateur.
    QString travail;
    // The n+2 separators reserved cover the padding fields plus the separator added at the end.
    travail.reserve(liste.size() + item.size() + (qsizetype(n) + 2) * sep.size());
    travail.append(liste);
    // An empty list gets no separator, so it has no field 0 and every n takes the padding branch.
    if (!liste.isEmpty())
        travail += sep;
    qsizetype p = 0;
    int trouves = 0;
    while (trouves < n) {
        const qsizetype i = QStringView(travail).indexOf(sep, p);
        if (i < 0)
            break;
        p = i + sep.size();
        ++trouves;
    }
    const qsizetype finChamp = trouves == n ? QStringView(travail).indexOf(sep, p) : -1;
    if (finChamp >= 0) {
        // Le champ n existe.
        if (remplacer)
            travail.remove(p, finChamp + sep.size() - p);
        // The separator is inserted first and the item then goes in front of it at the same p.
        // Example: "a;b" with n=1 and item x becomes "a;x;b;".
        travail.insert(p, sep);
        travail.insert(p, item);
    } else {
        // Au-delà du dernier champ : des champs vides comblent l'écart.
        for (; trouves < n; ++trouves)
            travail += sep;
        travail += item;
        travail += sep;
    }
    // Every field ended with a separator, so the final one is removed to give "a;b;;;x".
    travail.chop(sep.size());
    return travail;
}

QString StrSuppVue(int n, const QString& liste, QStringView sep)
{
    if (n < 0)
        throw EErreur(QStringLiteral("StrSupp : index négatif"));
    VerifierSeparateur(sep, "StrSupp");
    QString travail = liste;
    // The added separator lets the last field end like every other field. Example: "a;b;c" with
    // n=1 removes positions 2..3 and gives "a;c".
    travail += sep;
    const QStringView vue(travail);
    const qsizetype debut = DebutChamp(vue, sep, n);
    const qsizetype fin = debut < 0 ? -1 : vue.indexOf(sep, debut);
    if (fin < 0)
        throw EErreur(QStringLiteral("StrSupp:index après la fin"));
    travail.remove(debut, fin + sep.size() - debut);
    // Deleting the only field leaves an empty string, which has no trailing separator to chop.
    if (!travail.isEmpty())
        travail.chop(sep.size());
    return travail;
}

int IndexChampVue(const QString& item, const QString& liste, QStringView sep)
{
    VerifierSeparateur(sep, "IndexChamp");
    const QStringView vue(liste);
    qsizetype p = 0;
    for (int n = 0;; ++n) {
        const qsizetype i = vue.indexOf(sep, p);
        const QStringView champ = i < 0 ? vue.mid(p) : vue.mid(p, i - p);
        // Fields are compared exactly and case-sensitively, and the first match wins. An empty
        // list has one empty field, so an empty item is found at 0.
        if (champ == item)
            return n;
        if (i < 0)
            return -1;
        p = i + sep.size();
    }
}

QString AjouterChampVue(const QString& item, const QString& liste, QStringView sep, bool unique)
{
    if (unique && IndexChampVue(item, liste, sep) >= 0)
        return liste;
    // Adding to an empty list gives the item alone, with no leading separator.
    if (liste.isEmpty())
        return item;
    QString resultat;
    resultat.reserve(liste.size() + sep.size() + item.size());
    resultat += liste;
    resultat += sep;
    resultat += item;
    return resultat;
}

// Page de code ANSI des fichiers écrits par le programme.
QTextCodec* CodecAnsi()
{
    // The static is set on the first call. If the lookup fails, the pointer stays null and every
    // call throws.
    static QTextCodec* const codec = QTextCodec::codecForName("Windows-1252");
    if (!codec)
        throw EErreur(QStringLiteral("erreur conception: page de code Windows-1252 indisponible"));
    return codec;
}

// Octet Windows-1252 de chaque caractère de U+0080 à U+FFFF qui en a un,
// 0 sinon : la table inverse du décodage des 256 octets.
const std::array<unsigned char, 65536>& TableAnsi()
{
    // All 256 bytes are decoded once, and each code point reached by bytes 128..255 records its
    // byte. If two bytes decode to the same character, the later byte wins.
    static const std::array<unsigned char, 65536> table = [] {
        std::array<unsigned char, 65536> t{};
        QByteArray octets(256, '\0');
        for (int i = 0; i < 256; ++i)
            octets[i] = static_cast<char>(i);
        const QString car = CodecAnsi()->toUnicode(octets);
        // If the decoding does not map one byte to one character, no entries are filled and every
        // non-ASCII character counts as unencodable.
        if (car.size() == 256)
            for (int i = 128; i < 256; ++i)
                t[car[i].unicode()] = static_cast<unsigned char>(i);
        return t;
    }();
    return table;
}

bool ToutAscii(const QByteArray& octets)
{
    for (const char c : octets)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// UTF-8 bien formé : ni forme trop longue, ni substitut, rien au-delà de
// U+10FFFF, aucune séquence tronquée.
bool Utf8Valide(const QByteArray& octets)
{
    const auto* p = reinterpret_cast<const unsigned char*>(octets.constData());
    const qsizetype n = octets.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int suite = 0;
        unsigned char min2 = 0x80;
        unsigned char max2 = 0xBF;
        // Lead bytes C0 and C1 could only start overlong forms, and anything above F4 or a lone
        // continuation byte is refused.
        if (c >= 0xC2 && c <= 0xDF) {
            suite = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            suite = 2;
            // After E0 the second byte must be at least A0 (no overlong form). After ED it must be
            // at most 9F (no surrogate).
            if (c == 0xE0)
                min2 = 0xA0;
            else if (c == 0xED)
                max2 = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            suite = 3;
            // After F0 the second byte must be at least 90 (no overlong form). After F4 it must be
            // at most 8F (nothing above U+10FFFF).
            if (c == 0xF0)
                min2 = 0x90;
            else if (c == 0xF4)
                max2 = 0x8F;
        } else {
            return false;
        }
        // The last continuation byte, i + suite, must lie inside the buffer, otherwise the
        // sequence is truncated.
        if (i + suite >= n)
            return false;
        if (p[i + 1] < min2 || p[i + 1] > max2)
            return false;
        for (int k = 2; k <= suite; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += suite + 1;
    }
    return true;
}

QString DecoderApresMarque(const char* debut, qsizetype nb, QStringConverter::Encoding codage)
{
    // La marque d'ordre a déjà été ôtée : une deuxième marque est une donnée.
    QStringDecoder decodeur(codage, QStringConverter::Flag::Stateless
                                        | QStringConverter::Flag::ConvertInitialBom);
    // With ConvertInitialBom, a leading U+FEFF is kept as a character instead of being dropped a
    // second time.
    return decodeur.decode(QByteArrayView(debut, nb));
}

TPauseLecture& PauseLecture()
{
    // The hook lives in a function-local static, set through InstallerPauseLecture. When it is
    // empty, Attendre falls back to QThread::msleep.
    static TPauseLecture pause;
    return pause;
}

void Attendre(int ms)
{
    const TPauseLecture& pause = PauseLecture();
    if (pause)
        pause(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

// Fichier au sens du système hôte : ce qui existe et n'est pas un dossier.
bool FichierExiste(const QString& nomFichier)
{
    const QFileInfo info(nomFichier);
    return info.exists() && !info.isDir();
}

// Waits grow as tentative × 500 ms before attempts 2..100, so about 2,475,000 ms in total before
// the final throw.
constexpr int NbTentativesLecture = 100;

} // namespace

// ---------------------------------------------------------------- Listes

QString SansEspaces(const QString& s)
{
    // Only the space and the no-break space are removed, and from everywhere in the text, not just
    // the ends. Tabs and line breaks stay.
    QString resultat;
    resultat.reserve(s.size());
    for (const QChar c : s)
        if (c != QChar(0x20) && c != QChar(0xA0))
            resultat += c;
    return resultat;
}

qsizetype NbOccurrences(const QString& s, const QString& sub, qsizetype limite)
{
    return NbOccurrencesVue(s, sub, limite);
}

qsizetype NbChamps(const QString& s, const QString& sep)
{
    return NbChampsVue(s, sep);
}

qsizetype NbChamps(const QString& s, QChar sep)
{
    return NbChampsVue(s, VueCar(sep));
}

qsizetype NbLignes(const QString& s)
{
    // Only CRLF separates lines, so a lone LF stays inside a line.
    return NbChampsVue(s, CRLF);
}

qsizetype PosNum(int n, const QString& s, const QString& sep)
{
    return PosNumVue(n, s, sep);
}

qsizetype PosNum(int n, const QString& s, QChar sep)
{
    return PosNumVue(n, s, VueCar(sep));
}

QString ExtrairePremier(QString& liste, const QString& sep)
{
    return ExtrairePremierVue(liste, sep);
}

QString ExtrairePremier(QString& liste, QChar sep)
{
    return ExtrairePremierVue(liste, VueCar(sep));
}

QString ExtrairePremiereLigne(QString& liste)
{
    return ExtrairePremierVue(liste, CRLF);
}

QString ExtraireChampTab(QString& liste)
{
    return ExtrairePremier(liste, QChar(u'\t'));
}

QString ExtraireMot(QString& liste)
{
    // The text is split at the first single space. Then all following blanks (up to U+0020) are
    // dropped, so "a   b" yields "a" and leaves "b".
    QString mot = ExtrairePremier(liste, QChar(u' '));
    qsizetype blancs = 0;
    while (blancs < liste.size() && liste.at(blancs).unicode() <= 0x20)
        ++blancs;
    liste.remove(0, blancs);
    return mot;
}

double ExtraireReel(QString& liste)
{
    double v = 0.0;
    // An unreadable word is consumed anyway, and the caller gets 0.0 just as for a real zero.
    if (!LireReel(ExtraireMot(liste), v))
        return 0.0;
    return v;
}

QString ExtraireDernier(QString& liste, const QString& sep)
{
    return ExtraireDernierVue(liste, sep);
}

QString ExtraireDernier(QString& liste, QChar sep)
{
    return ExtraireDernierVue(liste, VueCar(sep));
}

QString Champ(int n, const QString& liste, const QString& sep)
{
    return ChampVue(n, liste, sep);
}

QString Champ(int n, const QString& liste, QChar sep)
{
    return ChampVue(n, liste, VueCar(sep));
}

QString Ligne(int n, const QString& texte)
{
    return ChampVue(n, texte, CRLF);
}

QString StrInserer(int n, const QString& item, const QString& liste, const QString& sep,
                   bool remplacer)
{
    return StrInsererVue(n, item, liste, sep, remplacer);
}

QString RemplacerChamp(int n, const QString& item, const QString& liste, QChar c)
{
    return StrInsererVue(n, item, liste, VueCar(c), true);
}

QString RemplacerLigne(int n, const QString& item, const QString& liste)
{
    return StrInsererVue(n, item, liste, CRLF, true);
}

QString InsererChamp(int n, const QString& item, const QString& liste, QChar c)
{
    return StrInsererVue(n, item, liste, VueCar(c), false);
}

QString InsererLigne(int n, const QString& item, const QString& liste)
{
    return StrInsererVue(n, item, liste, CRLF, false);
}

QString StrSupp(int n, const QString& liste, const QString& sep)
{
    return StrSuppVue(n, liste, sep);
}

QString SupprimerChamp(int n, const QString& liste, QChar c)
{
    return StrSuppVue(n, liste, VueCar(c));
}

QString SupprimerLigne(int n, const QString& liste)
{
    return StrSuppVue(n, liste, CRLF);
}

int IndexChamp(const QString& item, const QString& liste, const QString& sep)
{
    return IndexChampVue(item, liste, sep);
}

int IndexChamp(const QString& item, const QString& liste, QChar sep)
{
    return IndexChampVue(item, liste, VueCar(sep));
}

QString AjouterChamp(const QString& item, const QString& liste, QChar c, bool unique)
{
    return AjouterChampVue(item, liste, VueCar(c), unique);
}

QString AjouterLigne(const QString& item, const QString& liste, bool unique)
{
    return AjouterChampVue(item, liste, CRLF, unique);
}

// ---------------------------------------------------------------- Blocs

QString DelimiterTexte(const QString& texte, bool uneLigne)
{
    // Un texte de longueur L ne peut contenir de délimiteur de plus de L
    // « _ » : la recherche finit toujours.
    QString debut = DebutDelimiteur;
    QString delimiteur;
    for (;;) {
        // The delimiters A..Z are tried for the current number of '_', and the first one absent
        // from texte is kept.
        for (char16_t x = u'A'; x <= u'Z'; ++x) {
            delimiteur = debut + QChar(x) + QStringLiteral(" >");
            if (!texte.contains(delimiteur))
                break;
            // Clearing marks that this letter was taken. An empty delimiter after the loop means
            // all 26 letters occur and one more '_' is needed.
            delimiteur.clear();
        }
        if (!delimiteur.isEmpty())
            break;
        // Example: a text containing the A delimiter gets the B one. If A to Z all occur, the A
        // delimiter with one '_' is tried next.
        debut += QLatin1Char('_');
    }
    QString bloc;
    bloc.reserve(texte.size() + 2 * (delimiteur.size() + 2));
    bloc += delimiteur;
    if (!uneLigne)
        bloc += CRLF;
    bloc += texte;
    bloc += delimiteur;
    // In multi-line form the closing delimiter and its CRLF follow texte directly. ExtraireBloc
    // searches for exactly that pair.
    if (!uneLigne)
        bloc += CRLF;
    return bloc;
}

QString ExtraireBloc(QString& texte, bool uneLigne)
{
    QString fermant;
    if (uneLigne && texte.startsWith(DebutDelimiteur)) {
        // A delimiter holds a single '>', so the first '>' ends the opening delimiter.
        const qsizetype chevron = texte.indexOf(QLatin1Char('>'));
        if (chevron < 0) {
            // Délimiteur inachevé : il occupe tout le texte, le bloc est vide.
            texte = QString();
            return QString();
        }
        fermant = texte.left(chevron + 1);
        texte.remove(0, chevron + 1);
    } else {
        // La première ligne, quelle qu'elle soit, sert de délimiteur.
        const qsizetype finLigne = texte.indexOf(CRLF);
        if (finLigne < 0) {
            texte = QString();
            return QString();
        }
        // The closing marker includes CRLF, matching how DelimiterTexte writes the multi-line
        // form.
        fermant = texte.left(finLigne) + CRLF;
        texte.remove(0, finLigne + CRLF.size());
    }
    const qsizetype fin = texte.indexOf(fermant);
    if (fin < 0) {
        // With no closing marker, the whole rest is the block and texte is emptied.
        QString reste = std::move(texte);
        texte = QString();
        return reste;
    }
    QString bloc = texte.left(fin);
    // The block and its closing marker are removed, so the next call reads what follows.
    texte.remove(0, fin + fermant.size());
    return bloc;
}

bool EstLigneDelimiteur(QStringView ligne)
{
    const QStringView fin = u" >";
    if (!ligne.startsWith(DebutDelimiteur) || !ligne.endsWith(fin))
        return false;
    const QStringView milieu =
        ligne.mid(DebutDelimiteur.size(), ligne.size() - DebutDelimiteur.size() - fin.size());
    if (milieu.isEmpty())
        return false;
    // Every character of the middle but the last must be '_', and the last must be a capital A..Z.
    // Example: "< délimstr __C >" is a delimiter line.
    for (qsizetype i = 0; i + 1 < milieu.size(); ++i)
        if (milieu[i] != QLatin1Char('_'))
            return false;
    const QChar lettre = milieu.back();
    return lettre >= QLatin1Char('A') && lettre <= QLatin1Char('Z');
}

// ---------------------------------------------------------------- Fichiers

QByteArray TexteVersAnsi(const QString& texte)
{
    const auto& table = TableAnsi();
    QByteArray octets;
    octets.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const char16_t u = texte[i].unicode();
        if (u < 0x80) {
            octets.append(static_cast<char>(u));
        } else if (table[u] != 0) {
            octets.append(static_cast<char>(table[u]));
        } else {
            // A character with no Windows-1252 byte becomes '?'. For a surrogate pair, both halves
            // are skipped, so one character still gives one '?'.
            octets.append('?');
            if (QChar::isHighSurrogate(u) && i + 1 < texte.size() && texte[i + 1].isLowSurrogate())
                ++i;
        }
    }
    return octets;
}

QString AnsiVersTexte(const QByteArray& octets)
{
    return CodecAnsi()->toUnicode(octets);
}

bool EncodableEnAnsi(const QString& texte)
{
    const auto& table = TableAnsi();
    for (const QChar c : texte)
        if (c.unicode() >= 0x80 && table[c.unicode()] == 0)
            return false;
    return true;
}

QByteArray EncoderTexte(const QString& texte, QChar type)
{
    if (type == QLatin1Char('A'))
        return TexteVersAnsi(texte);
    if (type == QLatin1Char('U')) {
        QByteArray octets;
        octets.reserve(2 + 2 * texte.size());
        // 'U' output is UTF-16 little-endian with the FF FE byte order mark, each code unit
        // written low byte first.
        octets.append('\xFF');
        octets.append('\xFE');
        for (const QChar c : texte) {
            const char16_t u = c.unicode();
            octets.append(static_cast<char>(u & 0xFF));
            octets.append(static_cast<char>(u >> 8));
        }
        return octets;
    }
    throw EErreur(QStringLiteral("erreur conception: type de codage « %1 » inconnu dans EncoderTexte")
                      .arg(type));
}

bool DecoderOctets(const QByteArray& octets, QString& texte)
{
    // Byte order marks are checked first, then pure ASCII, then well-formed UTF-8, with
    // Windows-1252 as the fallback. The result is false only for all-ASCII bytes, empty bytes
    // included.
    if (octets.startsWith("\xEF\xBB\xBF")) {
        texte = DecoderApresMarque(octets.constData() + 3, octets.size() - 3,
                                   QStringConverter::Utf8);
        return true;
    }
    if (octets.startsWith("\xFF\xFE")) {
        texte = DecoderApresMarque(octets.constData() + 2, octets.size() - 2,
                             QStringConverter::Utf16LE);
        return true;
    }
    if (octets.startsWith("\xFE\xFF")) {
        texte = DecoderApresMarque(octets.constData() + 2, octets.size() - 2,
                             QStringConverter::Utf16BE);
        return true;
    }
    if (ToutAscii(octets)) {
        texte = QString::fromLatin1(octets);
        return false;
    }
    if (Utf8Valide(octets)) {
        texte = QString::fromUtf8(octets);
        return true;
    }
    texte = AnsiVersTexte(octets);
    return true;
}

bool ChargerTexte(const QString& nomFichier, QString& texte, QIODevice::OpenMode mode)
{
    // Le lecteur ne doit jamais ouvrir en écriture (troncature) ni convertir
    // les fins de ligne (mode texte) : seul Unbuffered est admis en plus.
    if (mode & ~QIODevice::OpenMode(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EErreur(QStringLiteral("erreur conception: ChargerTexte n'ouvre qu'en lecture"));
    // The checks above allow only ReadOnly and Unbuffered, so ReadOnly can be forced on safely.
    mode |= QIODevice::ReadOnly;

    texte = QString();
    // An absent file, or a directory, returns false at once with texte empty and no retry.
    if (!FichierExiste(nomFichier))
        return false;
    for (int tentative = 1;; ++tentative) {
        QFile fichier(nomFichier);
        // texte is reset on every attempt, so a failed read leaves no partial text behind.
        texte = QString();
        QString echec;
        if (!fichier.open(mode)) {
            echec = QStringLiteral("Impossible d'ouvrir le fichier « %1 »");
        } else {
            const QByteArray octets = fichier.readAll();
            if (fichier.error() == QFileDevice::NoError)
                return !octets.isEmpty() && DecoderOctets(octets, texte);
            echec = QStringLiteral("Erreur de lecture du fichier « %1 »");
        }
        // The hundredth failure throws EErrEntreeSortie with the name in native separators.
        if (tentative >= NbTentativesLecture)
            throw EErrEntreeSortie(echec.arg(QDir::toNativeSeparators(nomFichier)));
        Attendre(tentative * 500);
        // Un fichier disparu pendant l'attente ne reviendra pas : réponse
        // immédiate, comme pour un fichier absent.
        if (!FichierExiste(nomFichier))
            return false;
    }
}

QString LireFichierTexte(const QString& nomFichier, QIODevice::OpenMode mode)
{
    QString texte;
    // The boolean is dropped. An absent file gives an empty string, but read failures still throw.
    ChargerTexte(nomFichier, texte, mode);
    return texte;
}

void RangerTexte(const QString& texte, const QString& nomFichier)
{
    // Files are always written as Windows-1252, and characters with no byte become '?'.
    const QByteArray octets = EncoderTexte(texte, QLatin1Char('A'));
    const QString nom = QDir::toNativeSeparators(nomFichier);
    // QSaveFile writes to a temporary file. The target is replaced only by commit, so a failed
    // write leaves the old file intact.
    QSaveFile fichier(nomFichier);
    if (!fichier.open(QIODevice::WriteOnly))
        throw EErrEntreeSortie(QStringLiteral("Impossible de créer le fichier « %1 »").arg(nom));
    if (fichier.write(octets) != octets.size()) {
        // Cancelling makes commit refuse, so a short write never replaces the target.
        fichier.cancelWriting();
        throw EErrEntreeSortie(QStringLiteral("Erreur d'écriture du fichier « %1 »").arg(nom));
    }
    if (!fichier.commit())
        throw EErrEntreeSortie(QStringLiteral("Erreur d'écriture du fichier « %1 »").arg(nom));
}

TPauseLecture InstallerPauseLecture(TPauseLecture pause)
{
    // The previous hook is returned so the caller can reinstall it later.
    TPauseLecture precedente = std::move(PauseLecture());
    PauseLecture() = std::move(pause);
    return precedente;
}

// ---------------------------------------------------------------- Divers

quint64 HexVersEntier(const QString& s)
{
    if (s.isEmpty())
        return 0;
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(s.size()));
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        const bool chiffre = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f')
                             || (u >= u'A' && u <= u'F');
        // An empty string or any non-hex character (sign, blank, "0x" prefix) gives 0, the same as
        // the text "0".
        if (!chiffre)
            return 0;
        ascii += static_cast<char>(u);
    }
    quint64 v = 0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v, 16);
    // More than 64 bits, such as 17 significant hex digits, is out of range and also gives 0.
    if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size())
        return 0;
    return v;
}

QString EntierVersHex(quint64 v)
{
    // Upper case with no leading zeros: 255 gives "FF".
    return QString::number(v, 16).toUpper();
}

QChar MinusculeCar(QChar c)
{
    const char16_t u = c.unicode();
    // Only ASCII A..Z are lowered. 'É' is returned unchanged.
    return (u >= u'A' && u <= u'Z') ? QChar(static_cast<char16_t>(u + 32)) : c;
}

void CoderDecoderTexte(QByteArray& octets, QByteArray& code, QChar sens)
{
    if (sens == QLatin1Char('C')) {
        QByteArray resultat(2 * octets.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < octets.size(); ++i) {
            const auto b = static_cast<unsigned char>(octets[i]);
            // Each byte becomes two letters from 'A' to 'P', low nibble first. Example: 0x3C gives
            // 'M' (12) then 'D' (3).
            resultat[2 * i] = static_cast<char>('A' + (b % 16));
            resultat[2 * i + 1] = static_cast<char>('A' + (b / 16));
        }
        code = std::move(resultat);
    } else if (sens == QLatin1Char('D')) {
        // Letters are read in pairs in the same low-then-high order. An odd final letter is
        // ignored.
        QByteArray resultat(code.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < resultat.size(); ++i) {
            const int x = code[2 * i] - 'A';
            const int y = code[2 * i + 1] - 'A';
            resultat[i] = static_cast<char>(static_cast<unsigned char>(x + 16 * y));
        }
        octets = std::move(resultat);
    } else {
        throw EErreur(QStringLiteral("paramètre CD faux dans l'appel à CoderDecoderTexte"));
    }
}

QByteArray CoderDecoderTexte(const QByteArray& texte, QChar sens)
{
    QByteArray octets;
    QByteArray code;
    // The input goes on the side that sens reads from, and the other side is returned.
    if (sens == QLatin1Char('C'))
        octets = texte;
    else
        code = texte;
    CoderDecoderTexte(octets, code, sens);
    return sens == QLatin1Char('C') ? code : octets;
}

QString TexteBalise(const QString& texte, const QString& balise, const QString& ouvrant,
                    const QString& fermant)
{
    const QString marque = ouvrant + balise + fermant;
    const qsizetype i = texte.indexOf(marque);
    if (i < 0)
        return QString();
    const qsizetype debut = i + marque.size();
    // Sans ouvrant, rien ne borne la suite : tout le reste.
    const qsizetype fin = ouvrant.isEmpty() ? -1 : texte.indexOf(ouvrant, debut);
    return fin < 0 ? texte.mid(debut) : texte.mid(debut, fin - debut);
}

QString SansBlancsAuxBouts(const QString& s)
{
    qsizetype debut = 0;
    qsizetype fin = s.size();
    // Blanks are trimmed as TexteAscii does (code units up to 32), but non-ASCII text is kept.
    while (debut < fin && s[debut].unicode() <= 32)
        ++debut;
    while (fin > debut && s[fin - 1].unicode() <= 32)
        --fin;
    return s.mid(debut, fin - debut);
}
