#pragma once
#include "TFormCadastro.h"
#include <functional>

class QLabel;

// "Parâmetros do sistema": the clinic's parameter row (ParametrosVestalia: version,
// average appointment length, the main window's background picture) and, in the same
// record and the same save, the report heading, the report margins and the backup
// reminder of Parametros. One row, changed under the "A" right of "Apoio: Parâmetros
// do sistema"; a save restarts the main window's verification pass, which brings the
// picture to every workstation.
class TFormParametrosVestalia : public TFormCadastro
{
    Q_OBJECT
public:
    explicit TFormParametrosVestalia(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    static DefinicaoCadastro Definicao();

    // "Insere imagem" and "Apaga imagem".
    void InsereImagem();
    void ApagaImagem();
    QLabel *Imagem() const { return imagem; }

    // The picture chooser ("JPEG Image File" filters); tests put a function in.
    using EscolhaArquivo = std::function<QString(QWidget *pai)>;
    static EscolhaArquivo &Escolha();

private:
    void mostraArquivoLocal();

    QLabel *imagem;
};
