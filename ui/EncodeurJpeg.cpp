#include "ui/EncodeurJpeg.h"

#include "util/Erreurs.h"

#include <QIODevice>
#include <QImage>
#include <QPainter>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h suppose stdio.h (FILE) déjà inclus.
#include <jpeglib.h>
#include <jerror.h>

namespace {

// Gestionnaire d'erreurs de la bibliothèque : au lieu de terminer le
// processus (comportement par défaut), il garde le message et revient au
// point de reprise de CompresserRvb.
struct TErreurJpeg {
    jpeg_error_mgr base; // en tête : la bibliothèque ne connaît que lui
    std::jmp_buf reprise;
    char message[JMSG_LENGTH_MAX];
};

void SortieErreurJpeg(j_common_ptr cinfo)
{
    auto* erreur = reinterpret_cast<TErreurJpeg*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, erreur->message);
    std::longjmp(erreur->reprise, 1);
}

// Les avertissements ne vont pas sur la sortie d'erreur du programme.
void MessageJpeg(j_common_ptr) {}

// Destination en mémoire dont le tampon courant reste connu de l'appelant à
// tout instant : celle de la bibliothèque libère l'ancien tampon à chaque
// agrandissement et ne rend le nouveau qu'à la fin d'un encodage réussi, si
// bien qu'après un échec l'appelant libérerait un tampon déjà libéré et
// perdrait le vrai. Structure C, sans destructeur (voir CompresserRvb).
struct TDestinationJpeg {
    jpeg_destination_mgr base; // en tête : la bibliothèque ne connaît que lui
    unsigned char* tampon;     // malloc ; à libérer par l'appelant dans tous les cas
    size_t capacite;
    size_t taille;             // octets écrits, fixés à la fin
};

int gManqueMemoireAuAgrandissement = 0;
int gAgrandissements = 0;

void DebutDestination(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<TDestinationJpeg*>(cinfo->dest);
    dest->capacite = 16384;
    dest->tampon = static_cast<unsigned char*>(std::malloc(dest->capacite));
    if (dest->tampon == nullptr) {
        dest->capacite = 0;
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    }
    dest->base.next_output_byte = dest->tampon;
    dest->base.free_in_buffer = dest->capacite;
}

boolean AgrandirDestination(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<TDestinationJpeg*>(cinfo->dest);
    const size_t ancienne = dest->capacite;
    ++gAgrandissements;
    unsigned char* nouveau = nullptr;
    if (gManqueMemoireAuAgrandissement == 0 || gAgrandissements < gManqueMemoireAuAgrandissement)
        nouveau = static_cast<unsigned char*>(std::realloc(dest->tampon, 2 * ancienne));
    if (nouveau == nullptr)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1); // l'ancien tampon reste à l'appelant
    dest->tampon = nouveau;
    dest->capacite = 2 * ancienne;
    dest->base.next_output_byte = dest->tampon + ancienne;
    dest->base.free_in_buffer = dest->capacite - ancienne;
    return TRUE;
}

void FinDestination(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<TDestinationJpeg*>(cinfo->dest);
    dest->taille = dest->capacite - dest->base.free_in_buffer;
}

// Compression proprement dite, en style C : aucun objet C++ à destructeur ne
// vit dans ce cadre, que longjmp peut donc quitter sans rien laisser
// derrière lui. Les octets produits sont dans dest->tampon (alloué par
// malloc, à libérer par l'appelant, même en cas d'échec). Rend 0 en cas de
// succès, sinon le code d'erreur de la bibliothèque (non nul) et son message.
int CompresserRvb(const unsigned char* pixels, int largeur, int hauteur, size_t pas, int qualite,
                  TDestinationJpeg* dest, char* message)
{
    jpeg_compress_struct cinfo;
    TErreurJpeg erreur;
    std::memset(&cinfo, 0, sizeof cinfo);
    std::memset(&erreur, 0, sizeof erreur);
    cinfo.err = jpeg_std_error(&erreur.base);
    erreur.base.error_exit = SortieErreurJpeg;
    erreur.base.output_message = MessageJpeg;
    if (setjmp(erreur.reprise)) {
        jpeg_destroy_compress(&cinfo);
        std::memcpy(message, erreur.message, JMSG_LENGTH_MAX);
        message[JMSG_LENGTH_MAX - 1] = '\0';
        return erreur.base.msg_code != 0 ? erreur.base.msg_code : -1;
    }
    jpeg_create_compress(&cinfo);
    dest->base.init_destination = DebutDestination;
    dest->base.empty_output_buffer = AgrandirDestination;
    dest->base.term_destination = FinDestination;
    cinfo.dest = &dest->base;
    cinfo.image_width = static_cast<JDIMENSION>(largeur);
    cinfo.image_height = static_cast<JDIMENSION>(hauteur);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, qualite, TRUE);
    // Pleine résolution pour les trois composantes (4:4:4).
    for (int i = 0; i < cinfo.num_components; ++i) {
        cinfo.comp_info[i].h_samp_factor = 1;
        cinfo.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW ligne = const_cast<JSAMPROW>(pixels + cinfo.next_scanline * pas);
        jpeg_write_scanlines(&cinfo, &ligne, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return 0;
}

// L'image en RVB sur trois octets ; la transparence est posée sur du blanc,
// comme le fond du dessin.
QImage ImageRvb(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB888);
    QImage rvb(image.size(), QImage::Format_RGB888);
    rvb.fill(Qt::white);
    QPainter peintre(&rvb);
    peintre.drawImage(0, 0, image);
    peintre.end();
    return rvb;
}

} // namespace

bool EncoderJpeg(const QImage& image, QByteArray& jpeg, QString& erreur, int qualite)
{
    jpeg.clear();
    erreur.clear();
    if (qualite < 1 || qualite > 100)
        throw EErrAffectation(
            QStringLiteral("erreur conception: qualité JPEG %1 hors de 1 à 100").arg(qualite));
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        erreur = QStringLiteral("image vide : rien à encoder en JPEG");
        return false;
    }
    const QImage rvb = ImageRvb(image);
    if (rvb.isNull()) {
        erreur = QStringLiteral("mémoire insuffisante pour encoder l'image en JPEG");
        return false;
    }

    TDestinationJpeg dest;
    std::memset(&dest, 0, sizeof dest);
    char message[JMSG_LENGTH_MAX] = {};
    gAgrandissements = 0;
    const int echec = CompresserRvb(rvb.constBits(), rvb.width(), rvb.height(),
                                    static_cast<size_t>(rvb.bytesPerLine()), qualite, &dest,
                                    message);
    if (!echec && dest.tampon != nullptr)
        jpeg.append(reinterpret_cast<const char*>(dest.tampon), static_cast<qsizetype>(dest.taille));
    std::free(dest.tampon);
    if (echec == JERR_IMAGE_TOO_BIG) {
        // Le seul échec qu'une image valide puisse provoquer : dit en
        // français, avec la limite du format.
        erreur = QStringLiteral("image trop grande pour le format JPEG (%1 x %2 pixels, "
                                "%3 au plus par côté)")
                     .arg(image.width())
                     .arg(image.height())
                     .arg(JPEG_MAX_DIMENSION);
        return false;
    }
    if (echec == JERR_OUT_OF_MEMORY) {
        erreur = QStringLiteral("mémoire insuffisante pour encoder l'image en JPEG");
        return false;
    }
    if (echec) {
        erreur = QStringLiteral("échec de l'encodage JPEG : %1").arg(QString::fromLocal8Bit(message));
        return false;
    }
    return true;
}

bool EcrireJpeg(const QImage& image, QIODevice& sortie, QString& erreur, int qualite)
{
    QByteArray jpeg;
    if (!EncoderJpeg(image, jpeg, erreur, qualite))
        return false;
    if (sortie.write(jpeg) != jpeg.size()) {
        erreur = QStringLiteral("échec de l'écriture de l'image JPEG : %1").arg(sortie.errorString());
        return false;
    }
    return true;
}

void SimulerManqueMemoireJpeg(int agrandissement)
{
    gManqueMemoireAuAgrandissement = agrandissement;
}
