// Pictures of the attendance screens as a user sees them, for a look at the layout
// after a change: a consultation with requested exams and a result file, and an exam
// attendance with two performing doctors and a discount. Not a test: run by hand, it
// writes PNG files into the folder given.
//
//     QT_QPA_PLATFORM=offscreen build/bin/captura_atendimentos /tmp/telas
#include "AmbienteTeste.h"
#include "AtendimentoTeste.h"
#include "BancoTeste.h"
#include "CadastroAtendimentos.h"
#include "Captura.h"
#include "ConjuntoRegistros.h"
#include "MensageiroRoteiro.h"
#include "PaginaFilha.h"
#include "RegistroEditavel.h"
#include "Relogio.h"
#include "Sessao.h"
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>

// Builds the clinic fixture, fills in a consultation and an exam attendance through the forms and
// the attendance rules, and pictures them in each state. It returns 1 on setup failure, otherwise
// the number of failed saves.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString pasta = Captura::Pasta(argc, argv);
    BancoTeste banco(QLatin1String(QSqlDatabase::defaultConnection));
    if (!banco.Valido() || !AtendimentoTeste::CriaTabelas(banco.db) || !AtendimentoTeste::Clinica(banco.db))
        return 1;
    // User 7 also gets a Usuarios row, with the same code passed to Entra below; the result of
    // this insert is not checked.
    ExecutaSql(QStringLiteral("insert into Usuarios (CodUsuario, Nome, Nick) values (7, 'MARIA RECEPÇÃO', 'MARIA')"),
               banco.db);
    AmbienteTeste ambiente;
    ambiente.Entra(7, 1, QStringLiteral("MARIA"), QStringLiteral("MARIA RECEPÇÃO"));
    ambiente.FixaRelogio();
    MensageiroRoteiro msg;
    int falhas = 0;
    {
        TFormConsultas f(nullptr, banco.db);
        f.resize(1100, 640);
        f.show();
        Captura::Espera(200);
        RegistroEditavel *r = f.Registro();
        r->Incluir();
        r->DefineValor(QStringLiteral("ConsMedico"), 10);
        r->DefineValor(QStringLiteral("ConsPaciente"), 1);
        // Runs the field's leave rule by hand, as leaving the patient field on screen would.
        r->Definicao().aoSairDoCampo(*r, QStringLiteral("ConsPaciente"));
        r->DefineValor(QStringLiteral("ConsDescricao"),
                       QStringLiteral("PACIENTE RELATA ZUMBIDO NO OUVIDO ESQUERDO HÁ DUAS SEMANAS.\nSOLICITO AUDIOMETRIA E "
                                      "HEMOGRAMA."));
        // Books exams 1, 2 and 3 on the consultation being included, stamped with the fixed
        // clock's time.
        RegrasAtendimento::LancaExames(banco.db, RegrasAtendimento::Origem::Consultas, r->Codigo(), 0, -1,
                                       Relogio::Agora(), {1, 2, 3});
        // One result file for exam 1. Its bytes are only a PDF header, which is enough for a named
        // attachment to be listed.
        ExecutaSqlValores(QStringLiteral("insert into ConsultasAnexos (ConsNumero, ConsAnSeq, TECodigo, "
                                         "ConsAnArquivoNome, ConsAnArquivo) values (?, 1, 1, 'audiometria_ana.pdf', ?)"),
                          {r->Codigo(), QByteArray("%PDF-1.4")}, banco.db);
        // Both child pages follow the parent record, so they show this consultation's exams and
        // result file.
        f.Exames()->Registro()->AcompanhaPai(true);
        f.Resultados()->Registro()->AcompanhaPai(true);
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/consulta_exames_solicitados.png"));
        // One picture is taken before saving and one after.
        r->Gravar();
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/consulta_gravada.png"));
    }
    // The exchange area is emptied so nothing from the consultation form carries over to the exam
    // form.
    Sessao::LimpaAreaTroca();
    {
        TFormExames f(nullptr, banco.db);
        f.resize(1100, 640);
        f.show();
        Captura::Espera(200);
        RegistroEditavel *r = f.Registro();
        r->Incluir();
        r->DefineValor(QStringLiteral("ConsPaciente"), 1);
        r->Definicao().aoSairDoCampo(*r, QStringLiteral("ConsPaciente"));
        r->DefineValor(QStringLiteral("ConsDescricao"), QStringLiteral("EXAME PERIÓDICO"));
        // Both exam batches use the attendance's own date and time.
        const QDateTime m = r->Valor(QStringLiteral("ConsData")).toDateTime();
        // Exams 1 and 3 are by doctor 10 and exam 2 by doctor 11, so the attendance has two
        // performing doctors.
        RegrasAtendimento::LancaExames(banco.db, RegrasAtendimento::Origem::Exames, r->Codigo(), 10, 50, m, {1, 3});
        RegrasAtendimento::LancaExames(banco.db, RegrasAtendimento::Origem::Exames, r->Codigo(), 11, 50, m, {2});
        // Row 1 of this attendance gets a company discount, together with the authorising user 7
        // and time, written straight to the table.
        ExecutaSql(QStringLiteral("update ConsultasExames set ConsExDescEmpresa = 10, ConsExSubTotalEmpresa = 40, "
                                  "ConsExDescEmpresaAutorizadoUsuario = 7, ConsExDescEmpresaAutorizadoData = "
                                  "'2026-03-04 10:25:00' where ConsExSeq = 1 and ConsNumero = %1")
                       .arg(r->Codigo()),
                   banco.db);
        r->Gravar();
        // The child page follows the saved record for the picture.
        f.Exames()->Registro()->AcompanhaPai(true);
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/exame_dois_medicos_desconto.png"));
        // Edit mode with the discounted row 1 current; Descartar drops the edit before the listing
        // picture.
        f.Registro()->Alterar();
        f.Exames()->Registro()->Lista()->Localiza(QStringLiteral("ConsExSeq"), 1);
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/exame_em_edicao.png"));
        f.Registro()->Descartar();
        f.Paginas()->setCurrentWidget(f.PaginaListagem());
        falhas += !Captura::Salva(&f, pasta + QStringLiteral("/exame_listagem.png"));
    }
    return falhas;
}
