// Pictures of the phone book, its listing and the hours bank as a user sees them, for a
// look at the layout after a change. Not a test: run by hand, it writes PNG files into
// the folder given.
//
//     QT_QPA_PLATFORM=offscreen build/bin/captura_agenda_fones_horas /tmp/telas
#include "AgendaTelefones.h"
#include "BancoHoras.h"
#include "BancoTeste.h"
#include "Captura.h"
#include "ConjuntoRegistros.h"
#include "DefinicoesTabelas.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "ObjetosBanco.h"
#include "PainelPesquisa.h"
#include "RegistroEditavel.h"
#include "RelAgendaFones.h"
#include "SessaoTeste.h"
#include "UsuariosTeste.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>

// Sets up the schema through Captura::PreparaBanco, a fixed session and clock, and sample rows,
// then takes pictures of three forms. It returns 1 on setup failure, otherwise the number of
// pictures not saved.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString pasta = Captura::Pasta(argc, argv);
    BancoTeste banco(QLatin1String(QSqlDatabase::defaultConnection));
    // Only the four tables named are created.
    if (!Captura::PreparaBanco(banco, {"Empresas", "Cidades", "Usuarios", "BancoHoras"}))
        return 1;
    MensageiroRoteiro msg;
    SessaoTeste sessao;
    sessao.Entra(4);
    // The clock is pinned to 04/03/2026 10:20:30, so the dates shown on screen are the same on
    // every run.
    sessao.FixaRelogio(QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
    // One company (TipoFJ 'J', every contact and address field filled, city 7) and one person
    // ('F', with CPF, RG and birth date, city 1), so both layouts of the data page have something
    // to show. Two hours-bank entries follow, for users 1 and 2, one 'A' and one 'B'.
    const bool ok = ExecutaSql(
        QStringList{
            QStringLiteral("insert into Cidades (CidCodigo, Nome, UF) values (1, 'SÃO PAULO', 'SP')"),
            QStringLiteral("insert into Cidades (CidCodigo, Nome, UF) values (7, 'CAMPINAS', 'SP')"),
            QStringLiteral("insert into Empresas (CodEmpresa, TipoFJ, Nome, NomeFantasia, Contato, CNPJ, InscEstadual, "
                           "Telefone, Celular, Fax, Cidade, CEP, Endereco, Bairro, EMail, URL) values (1, 'J', "
                           "'LABORATÓRIO ALFA ANÁLISES LTDA', 'LAB ALFA', 'SRA. MARTA', '11222333000181', '110042490114', "
                           "'1133334444', '11988887777', '1133335555', 7, '13010000', 'RUA DAS FLORES, 100', 'CENTRO', "
                           "'contato@labalfa.com.br', 'www.labalfa.com.br')"),
            QStringLiteral("insert into Empresas (CodEmpresa, TipoFJ, Nome, CPF, RG, Sexo, Nascimento, Celular, Cidade) "
                           "values (2, 'F', 'JOÃO DA SILVA', '52998224725', '12345678', 'M', '1970-01-02 00:00:00', "
                           "'21988887777', 1)"),
            QStringLiteral("insert into BancoHoras (BHSeq, CodUsuario, BHDataHoraInicio, BHDataHoraFim, BHDebCred, BHMotivo) "
                           "values (1, 1, '2026-03-02 18:00:00', '2026-03-02 20:30:00', 'A', 'Inventário do almoxarifado')"),
            QStringLiteral("insert into BancoHoras (BHSeq, CodUsuario, BHDataHoraInicio, BHDataHoraFim, BHDebCred, BHMotivo) "
                           "values (2, 2, '2026-03-03 08:00:00', '2026-03-03 10:00:00', 'B', 'Consulta médica')"),
        },
        banco.db);
    // Users 1 and 2 are the ones the BancoHoras rows refer to.
    if (!ok || !InsereUsuario(1, QStringLiteral("ANA"), QStringLiteral("Ana Souza"), QVariant(), QStringLiteral("A"), 1, banco.db)
        || !InsereUsuario(2, QStringLiteral("BETO"), QStringLiteral("Beto Lima"), QVariant(), QStringLiteral("A"), 1, banco.db))
        return 1;
    int falhas = 0;
    {
        TFormAgendaTelefones f(nullptr, banco.db);
        f.show();
        Captura::Espera(700);
        // Ticks "all" in the search panel, so the listing picture shows the search with that
        // option on.
        f.Pesquisa()->CaixaTodos()->click();
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/agenda_fones_listagem.png"));
        // Selecting company 1 in the listing first makes the maintenance page show that company.
        f.Registro()->Lista()->Localiza(QStringLiteral("CodEmpresa"), 1);
        f.Paginas()->setCurrentWidget(f.PaginaManutencao());
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/agenda_fones_dados.png"));
        // The second sub-page is saved as the address picture.
        f.SubPaginas()->setCurrentIndex(1);
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/agenda_fones_endereco.png"));
        // Back to the listing to select the person, then to maintenance again for the second
        // layout.
        f.Paginas()->setCurrentWidget(f.PaginaListagem());
        f.Registro()->Lista()->Localiza(QStringLiteral("CodEmpresa"), 2);
        f.Paginas()->setCurrentWidget(f.PaginaManutencao());
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/agenda_fones_pessoa.png"));
    }
    {
        TFormRelAgendaFones r(nullptr, banco.db);
        r.show();
        // Picks the first city and adds it to the report's choice before the picture is taken.
        r.Cidades()->setCurrentRow(0);
        r.Inclui();
        falhas += !Captura::Salva(&r, pasta + QStringLiteral("/agenda_fones_relatorio.png"));
    }
    {
        TFormBancoHoras f(nullptr, banco.db);
        f.show();
        // A longer pause, 900 ms, before the hours bank's first picture.
        Captura::Espera(900);
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/banco_horas_listagem.png"));
        f.Registro()->Lista()->Localiza(QStringLiteral("BHSeq"), 1);
        f.Paginas()->setCurrentWidget(f.PaginaManutencao());
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/banco_horas_manutencao.png"));
    }
    return falhas;
}
