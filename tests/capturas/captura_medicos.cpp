// Pictures of the doctor and exam-type screens as a user sees them, for a look at the
// layout after a change: the three sub-pages of a doctor, the doctor selection dialog
// and the exam-type registry. Not a test: run by hand, it writes PNG files into the
// folder given.
//
//     QT_QPA_PLATFORM=offscreen build/bin/captura_medicos /tmp/telas
#include "BancoTeste.h"
#include "Captura.h"
#include "ConjuntoRegistros.h"
#include "DefinicoesTabelas.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "ObjetosBanco.h"
#include "PainelPesquisa.h"
#include "RegistroEditavel.h"
#include "SessaoTeste.h"
#include "TFormMedicos.h"
#include "TFormSelMedicos.h"
#include "TFormTiposExames.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTabWidget>
#include <QTimer>

// Builds a default-connection database with cities, suppliers and exam types and enters a test
// session. It then pictures the doctor form, the doctor selection dialog and the exam-type
// registry in turn. Each failed save adds one to the exit code.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString pasta = Captura::Pasta(argc, argv);
    BancoTeste banco(QLatin1String(QSqlDatabase::defaultConnection));
    // Only the three listed tables are prepared, and a failure returns 1 before any row is
    // written.
    if (!Captura::PreparaBanco(banco, {"Fornecedores", "Cidades", "TiposExames"}))
        return 1;
    // The messenger and the session are created before any form and stay alive until main returns,
    // so every form below is built inside the session entered with 4.
    MensageiroRoteiro msg;
    SessaoTeste sessao;
    sessao.Entra(4);
    // Both suppliers are marked as doctors with ForMedico 'S'. Code 1 is a person ('F') with every
    // tab filled, including the bank fields for the financial sub-page, and code 2 is a company
    // ('J') with a CNPJ. Both use city 1, the only row in Cidades.
    const bool ok = ExecutaSql(
        QStringList{
            QStringLiteral("insert into Cidades (CidCodigo, Nome, UF) values (1, 'SAO PAULO', 'SP')"),
            QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForTransportadora, ForTipo, ForNome, ForNomeFantasia, "
                           "ForContatoEmp, ForFone, ForCelular, ForEmail, ForSite, ForInscEstadual, ForMedicoCRM, ForCPF, "
                           "ForRG, ForSexo, ForPai, ForMae, ForNascimento, ForEnd, ForEndNro, ForEndBairro, ForEndCEP, "
                           "ForEndCidade, ForCob, ForCobNro, ForCobBairro, ForCobCEP, ForCobCidade, ForLimiteCredito, "
                           "ForConta1Banco, ForConta1Agencia, ForConta1Conta, ForConta1Favorecido, ForConta1Documento) "
                           "values (1, 'S', 'N', 'F', 'JOÃO CARLOS DA SILVA', 'DR. JOÃO', 'SECRETÁRIA ANA', '1133334444', "
                           "'11999998888', 'joao@clinica.com.br', 'www.drjoao.com.br', 'ISENTO', 'CRM-SP 123456', "
                           "'52998224725', '123456789', 'J', 'JOSÉ DA SILVA', 'MARIA DA SILVA', '1970-05-17 00:00:00', "
                           "'AVENIDA PAULISTA', '1000', 'BELA VISTA', '01310100', 1, 'AVENIDA PAULISTA', '1000', "
                           "'BELA VISTA', '01310100', 1, 1500.00, '001', '1234-5', '98765-4', 'JOÃO CARLOS DA SILVA', "
                           "'52998224725')"),
            QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForTipo, ForNome, ForNomeFantasia, ForCNPJ, "
                           "ForMedicoCRM, ForEndCidade) values (2, 'S', 'J', 'CLÍNICA IMAGEM LTDA', 'IMAGEM', "
                           "'11222333000181', 'CRM-SP 999', 1)"),
            QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (1, 'AUDIOMETRIA')"),
            QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (2, 'HEMOGRAMA COMPLETO')"),
            QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (3, 'RAIO X DE TÓRAX')"),
        },
        banco.db);
    if (!ok)
        return 1;
    int falhas = 0;
    {
        TFormMedicos f(nullptr, banco.db);
        f.show();
        Captura::Espera(200);
        // The listing is saved right after the search fills it. Localiza then picks doctor 1, the
        // fully filled record, for the sub-page pictures.
        f.Pesquisa()->CaixaTodos()->click();
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/medicos_listagem.png"));
        f.Registro()->Lista()->Localiza(QStringLiteral("ForCod"), 1);
        f.Paginas()->setCurrentWidget(f.PaginaManutencao());
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/medico_dados_gerais.png"));
        // Sub-pages 1 and 2 are the address and financial pages. Index 0 is set back before
        // Incluir, so the new-record picture shows the general-data page.
        f.SubPaginas()->setCurrentIndex(1);
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/medico_endereco.png"));
        f.SubPaginas()->setCurrentIndex(2);
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/medico_financeiras.png"));
        f.SubPaginas()->setCurrentIndex(0);
        f.Registro()->Incluir();
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/medico_novo.png"));
        // Descartar drops the blank record, so the form is destroyed without a pending insert.
        f.Registro()->Descartar();
    }
    {
        TFormSelMedicos s(nullptr, banco.db);
        s.show();
        Captura::Espera(200);
        // The selection dialog exposes its search panel as Painel rather than Pesquisa.
        s.Painel()->CaixaTodos()->click();
        falhas += !Captura::Salva(&s, pasta + QStringLiteral("/selecao_medicos.png"));
    }
    {
        TFormTiposExames f(nullptr, banco.db);
        f.show();
        Captura::Espera(200);
        f.Pesquisa()->CaixaTodos()->click();
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/tipos_exames.png"));
        // No record is located here, so the maintenance picture shows whichever exam type is
        // current after the search.
        f.Paginas()->setCurrentWidget(f.PaginaManutencao());
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/tipos_exames_manutencao.png"));
    }
    return falhas;
}
