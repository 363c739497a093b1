#pragma once
#include "CadastroClientes.h"

class QPushButton;

// "Cadastro de pacientes": the people attended by the clinic (Clientes rows with
// CliPFPJ "F"), their employer and registration number, and their photo.
class TFormPacientes : public TFormClientes
{
    Q_OBJECT
public:
    explicit TFormPacientes(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    static DefinicaoCadastro Definicao(const QSqlDatabase &db = QSqlDatabase::database());

    QPushButton *BotaoProntuario() const { return botaoProntuario; }
    QPushButton *BotaoCapturar() const { return botaoCapturar; }
    QLabel *Foto() const { return foto; }

private:
    void montaFoto();
    void mostraFoto();
    void abreProntuario();

    QLabel *foto = nullptr;
    QPushButton *botaoCapturar = nullptr;
    QPushButton *botaoLimpar = nullptr;
    QPushButton *botaoProntuario = nullptr;
};
