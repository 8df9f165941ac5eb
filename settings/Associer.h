#pragma once
// Enregistrement des types de documents auprès du bureau (freedesktop) : un
// type MIME à nous, une entrée de bureau qui ouvre le document, faite
// application par défaut de ce type. Rien d'autre n'est touché : ni le type
// ni l'entrée d'un autre programme.
#include <QString>

// Un type de document à enregistrer.
struct TAutoFile {
    QString _1ext;      // extension sans le point
    QString _2titre;    // titre du type
    QString _3appli;    // programme ; vide ou "\"\"" : cet exécutable
    QString _4param;    // paramètres de la commande d'ouverture ("\"%1\"")
    bool TestAssoc = false;   // vérifier un enregistrement existant
    bool NoAutoAssoc = false; // l'utilisateur a refusé l'enregistrement
};

// Nom du type (extension + « _auto_file »), type MIME, titre effectif,
// ligne Exec de l'entrée de bureau.
QString NomTypeAssoc(const TAutoFile& type);
QString TypeMimeAssoc(const TAutoFile& type);
QString TitreAssoc(const TAutoFile& type);
QString ExecAssoc(const TAutoFile& type);

// Enregistre chaque type non vide, ou vérifie son enregistrement (TestAssoc)
// et propose de le refaire ; un refus définitif met NoAutoAssoc. Les
// questions et les erreurs passent par le port d'interaction.
void Associer(TAutoFile* types[], int nombre);
