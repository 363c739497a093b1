/*
 * Runs the capture screen modally, reads the JPEG file whose path it left in slot 1 of AreaTroca,
 * deletes that file and returns its bytes; CapturaFotoPaciente then stores them for one patient.
 */
#include "CapturaImagem.h"
#include "FotoPaciente.h"
#include "Sessao.h"
#include "TFormCapturaImagem.h"
#include "Telas.h"
#include <QFile>

std::optional<QByteArray> CapturaFoto(QWidget *parent)
{
    // Cleared before the screen opens so a path left by an earlier run is never taken for this
    // one, and cleared again once read.
    Sessao::LimpaAreaTroca();
    auto *tela = new TFormCapturaImagem(parent);
    if (AbreTelaModal(tela) != QDialog::Accepted)
        return std::nullopt;
    const QString caminho = Sessao::AreaTroca(1).toString();
    Sessao::LimpaAreaTroca();
    if (caminho.isEmpty())
        return std::nullopt;
    QFile arquivo(caminho);
    QByteArray jpeg;
    if (arquivo.open(QIODevice::ReadOnly))
        jpeg = arquivo.readAll();
    arquivo.close();
    // The file is removed even when it could not be opened or read; an empty read yields nullopt.
    QFile::remove(caminho);
    if (jpeg.isEmpty())
        return std::nullopt;
    return jpeg;
}

bool CapturaFotoPaciente(int codigoPaciente, QWidget *parent)
{
    const auto jpeg = CapturaFoto(parent);
    return jpeg && FotoPaciente::Grava(codigoPaciente, *jpeg);
}
