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

// Nom du type (extension + « _auto_file »), type MIME (« application/x- »
// + nom du type, en minuscules), titre effectif, commande d'ouverture
// (ligne Exec de l'entrée de bureau, avant l'échappement du fichier).
QString NomTypeAssoc(const TAutoFile& type);
QString TypeMimeAssoc(const TAutoFile& type);
QString TitreAssoc(const TAutoFile& type);
QString ExecAssoc(const TAutoFile& type);
// Fichiers écrits pour un type : paquet MIME sous
// $XDG_DATA_HOME/mime/packages/, entrée de bureau sous
// $XDG_DATA_HOME/applications/ (l'identifiant est son nom de fichier).
QString FichierMimeAssoc(const TAutoFile& type);
QString FichierBureauAssoc(const TAutoFile& type);
// $XDG_CONFIG_HOME/mimeapps.list
QString FichierMimeAppsAssoc();

// Enregistre chaque type non vide qui ne l'est pas encore, ou vérifie son
// enregistrement (TestAssoc) et propose de le refaire ; un refus définitif
// met NoAutoAssoc. `nomAppli` nomme l'entrée de bureau (vide : le nom de
// l'exécutable). Les questions et les erreurs passent par le port
// d'interaction.
void Associer(TAutoFile* types[], int nombre, const QString& nomAppli = QString());
