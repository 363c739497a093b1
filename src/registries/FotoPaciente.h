#pragma once
#include <QByteArray>
#include <QImage>
#include <QSqlDatabase>
#include <QString>

// The patient's photo (Clientes.CliFoto): a picture kept in JPEG form in a binary
// column. Plain rules, no window: conversions, the column, and the working folder of
// the capture screen.
class FotoPaciente
{
public:
    // The picture in JPEG form; empty for a null picture.
    static QByteArray ParaJpeg(const QImage &imagem);
    // A picture file (JPEG or BMP, by its content) in JPEG form; empty when the file
    // cannot be read as a picture.
    static QByteArray ArquivoParaJpeg(const QString &caminho);
    // The picture held by the column's bytes; a null picture for empty bytes.
    static QImage Imagem(const QByteArray &bytes);

    // Writes the bytes into CliFoto of that patient (empty bytes write NULL). False
    // when the statement failed (already logged and told) or no such patient exists.
    static bool Grava(qint64 codigoPaciente, const QByteArray &jpeg,
                      const QSqlDatabase &db = QSqlDatabase::database());
    // The bytes of CliFoto; empty for no photo or no such patient.
    static QByteArray Carrega(qint64 codigoPaciente, const QSqlDatabase &db = QSqlDatabase::database());

    // Folder of the capture screen's working files ("F.jpg"), ending with the
    // separator and created when missing. The program folder is read-only once
    // installed, so it defaults to the user's application data folder; tests point it
    // at a temporary folder.
    static QString PastaTrabalho();
    static void DefinePastaTrabalho(const QString &pasta);
};
