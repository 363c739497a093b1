// Pictures of the company and patient screens as a user sees them, for a look at the
// layout after a change: "Manutenção" of a company and of a patient, and a company's
// contacts page. Not a test: run by hand, it writes PNG files into the folder given.
//
//     QT_QPA_PLATFORM=offscreen build/bin/captura_clientes /tmp/telas
#include "../registries/ClientesTeste.h"
#include "Captura.h"
#include "ConjuntoRegistros.h"
#include "PaginaFilha.h"
#include "PainelPesquisa.h"
#include "RegistroEditavel.h"
#include "TFormEmpresas.h"
#include "TFormPacientes.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTabWidget>
#include <QTimer>

// Fills a test database with one company, one patient employed by it and three of its contacts. It
// then shows the company and patient forms and saves one picture for each state. The exit code is
// the number of pictures that failed to save, so 0 means all five were written.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString pasta = Captura::Pasta(argc, argv);
    ClientesTeste t;
    if (!t.prepara())
        return 1;
    // Patient 20 points at company 10 through CliEmpresa, and all three contacts carry CliCodigo
    // 10, so the company's contacts page and the patient's company field both have rows to show.
    // CCSeq numbers the contacts 1 to 3 within the company.
    const bool ok = ExecutaSql(
        QStringList{
            QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome, CliNomeFantasia, CliCNPJ, CliInscEstadual, "
                           "CliSituacao, CliClassificacao, CliOptanteSN, CliIndIeDest, CliFone, CliCelular, ClieEmail, "
                           "CliSite, CliEnd, ClieEndNumero, CliEndBairro, CliEndCEP, CliEndCodCidade, CliEndCob, "
                           "CliEndCobNumero, CliEndCobBairro, CliEndCobCEP, CliEndCobCodCidade, CliRecado) values "
                           "(10, 'J', 'ACME INDUSTRIA E COMERCIO LTDA', 'ACME', '11222333000181', '110042490114', 'A', 'A', "
                           "'S', '1', '1133334444', '11999998888', 'rh@acme.com.br', 'www.acme.com.br', "
                           "'AVENIDA PAULISTA', '1000', 'BELA VISTA', '01310100', 1, 'AVENIDA PAULISTA', '1000', "
                           "'BELA VISTA', '01310100', 1, 1)"),
            QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome, ClieCPF, CliSituacao, CliEmpresa, "
                           "CliEmpresaMatricula, CliNascimento, CliFone, CliEnd, ClieEndNumero, CliEndBairro, CliEndCEP, "
                           "CliEndCodCidade, CliEndCobCodCidade) values (20, 'F', 'ANTÔNIO CONCEIÇÃO', '52998224725', 'A', "
                           "10, '4471', '1980-05-17 00:00:00', '11955554444', 'RUA AUGUSTA', '55', 'CONSOLAÇÃO', "
                           "'01305000', 1, 1)"),
            QStringLiteral("insert into ClientesContatos (CliCodigo, CCSeq, CCNome, CCStatus, CCCargo, CCSexo, CCFone, "
                           "CCCelular, CCEmail) values (10, 1, 'ANA SOUZA', 'A', 'RECURSOS HUMANOS', 'F', '1133334445', "
                           "'11988887777', 'ana@acme.com.br')"),
            QStringLiteral("insert into ClientesContatos (CliCodigo, CCSeq, CCNome, CCStatus, CCCargo, CCSexo, CCFone) "
                           "values (10, 2, 'CARLOS LIMA', 'A', 'SEGURANÇA DO TRABALHO', 'M', '1133334446')"),
            QStringLiteral("insert into ClientesContatos (CliCodigo, CCSeq, CCNome, CCStatus, CCCargo, CCSexo) "
                           "values (10, 3, 'PEDRO ALVES', 'C', 'COMPRAS', 'M')"),
        },
        t.db());
    if (!ok)
        return 1;
    int falhas = 0;
    {
        // Each form lives in its own block, so it is destroyed before the next one opens and
        // before encerra closes the fixture.
        TFormEmpresas f(nullptr, t.db());
        f.show();
        Captura::Espera(200);
        // The search runs with the all box ticked before Localiza looks for code 10 in the record
        // list, and the row Localiza finds is the one the maintenance page shows.
        f.Pesquisa()->CaixaTodos()->click();
        f.Registro()->Lista()->Localiza(QStringLiteral("CliCodigo"), 10);
        f.Paginas()->setCurrentWidget(f.PaginaManutencao());
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/empresa_manutencao.png"));
        // Sub-page 1 of the maintenance page is the one saved as the address picture.
        f.SubPaginas()->setCurrentIndex(1);
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/empresa_endereco.png"));
        f.Paginas()->setCurrentWidget(f.Contatos());
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/empresa_contatos.png"));
        // Incluir opens a blank contact for the new-contact picture, and Descartar drops it again,
        // so the form leaves its block without a pending record.
        f.Contatos()->Registro()->Incluir();
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/empresa_contato_novo.png"));
        f.Contatos()->Registro()->Descartar();
    }
    {
        TFormPacientes f(nullptr, t.db());
        f.show();
        Captura::Espera(200);
        f.Pesquisa()->CaixaTodos()->click();
        f.Registro()->Lista()->Localiza(QStringLiteral("CliCodigo"), 20);
        f.Paginas()->setCurrentWidget(f.PaginaManutencao());
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/paciente_manutencao.png"));
    }
    // If two saves fail, for example, falhas is 2, and that becomes the exit code.
    t.encerra();
    return falhas;
}
