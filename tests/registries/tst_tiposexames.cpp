/*
 * Tests the exam type registry screen and its selection dialog on a database seeded with
 * AUDIOMETRIA (1) and HEMOGRAMA (2). Five tables that can reference an exam type are also created.
 * Parametros keeps an in-memory list of exam types, which is loaded in init and checked after each
 * save. A single screen is kept in tela; abre replaces it, and cleanup closes it before ending the
 * session. Deletion is checked against each referencing table. The refusal message lists one line
 * for each kind of reference, in a fixed order.
 */
#include "ConjuntoRegistros.h"
#include "ContratoSelecao.h"
#include "DefinicoesTabelas.h"
#include "NFuncoesADO.h"
#include "ObjetosBanco.h"
#include "PainelPesquisa.h"
#include "Parametros.h"
#include "RegistroEditavel.h"
#include "RoteiroModal.h"
#include "Sessao.h"
#include "TFormSelTipoExame.h"
#include "TFormTiposExames.h"
#include "TFrameDBToolBar.h"
#include "TesteTela.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

// Exam types on both engines: saving (required, duplicate in any case, its own
// description again), the exam types kept in memory reloaded by every save, the
// deletion refused with one line for each kind of row that names the type, in order,
// and the selection dialog.
class TstTiposExames : public QObject, private TesteTela
{
    Q_OBJECT
private:
    // Guarded pointer, so FechaTela sees null if the screen was already destroyed.
    QPointer<TFormTiposExames> tela;
    TFormTiposExames *abre()
    {
        tela = new TFormTiposExames(nullptr, db());
        return MostraTela(tela.data(), true);
    }
    void pressiona(TFrameDBToolBar::Botao b) { tela->BarraFerramentas()->BotaoDe(b)->click(); }

private slots:
    void init();
    void cleanup();
    void gravacao_data();
    void gravacao();
    void buscaAoAbrir();
    void releAoAtivar();
    void exclusao_data();
    void exclusao();
    void selecao_data();
    void selecao();
};

void TstTiposExames::init()
{
    AbreBanco(Preparo::LogErrosEFuncoes, QLatin1String(QSqlDatabase::defaultConnection));
    CriaTabelas({"TiposExames", "AgendaMedicaExames", "ConsultasAnexos", "ConsultasExames", "TabPrecoEmpresaExames",
                 "TabPrecoMedicoExames"});
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (1, 'AUDIOMETRIA')"),
                                   QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (2, 'HEMOGRAMA')")},
                       db()));
    // The in-memory list starts with the two seeded types; the save tests measure its size against
    // this baseline of 2.
    QVERIFY(Parametros::CarregaTiposExames(db()));
    Entra(4);
}

void TstTiposExames::cleanup()
{
    FechaTela(tela);
    Encerra();
}

void TstTiposExames::gravacao_data()
{
    // A positive code edits that existing type instead.
    QTest::addColumn<int>("codigo");          // 0: a new type
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("mensagem");    // empty: saved
    QTest::newRow("sem descrição") << 0 << "  " << "Necessário informar a descrição !";
    // Lower case still collides with HEMOGRAMA, so the duplicate check ignores case.
    QTest::newRow("descrição de outro tipo") << 0 << "hemograma" << "Tipo de exame já cadastrado !";
    // Renaming type 1 to the description of type 2 is refused just like an insert would be.
    QTest::newRow("outro tipo passa a repetir") << 1 << "Hemograma" << "Tipo de exame já cadastrado !";
    // Type 2 saving its own description is not counted as a duplicate of itself.
    QTest::newRow("a própria descrição") << 2 << "HEMOGRAMA" << "";
    QTest::newRow("tipo novo") << 0 << "Raio-X de tórax" << "";
}

void TstTiposExames::gravacao()
{
    QFETCH(int, codigo);
    QFETCH(QString, descricao);
    QFETCH(QString, mensagem);
    QVERIFY(abre());
    QCOMPARE(tela->windowTitle(), QStringLiteral("Tipos de exames"));
    // Marks slot 1 so the test can show that saving an exam type never writes to it.
    Sessao::AreaTroca(1) = QStringLiteral("intocado");
    if (codigo > 0) {
        tela->Pesquisa()->CaixaTodos()->click();
        QVERIFY(tela->Registro()->Lista()->Localiza(QStringLiteral("TECodigo"), codigo));
        tela->Paginas()->setCurrentWidget(tela->PaginaManutencao());
        pressiona(TFrameDBToolBar::Alterar);
    } else {
        tela->Paginas()->setCurrentWidget(tela->PaginaManutencao());
        pressiona(TFrameDBToolBar::Incluir);
    }
    auto *campo = tela->findChild<QLineEdit *>(QStringLiteral("TEDescricao"));
    // Waits until the field gets focus, since focus may arrive only after pending events run.
    QTRY_VERIFY(campo->hasFocus());
    // Selecting everything first makes insert replace the existing description when an edit is
    // made.
    campo->selectAll();
    campo->insert(descricao);
    pressiona(TFrameDBToolBar::Gravar);
    QCOMPARE(msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (!mensagem.isEmpty()) {
        // A refused save leaves the record in edit or insert mode, and the in-memory list keeps
        // its 2 entries.
        QVERIFY(tela->Registro()->EstadoEdicao() != RegistroEditavel::Navegando);
        QCOMPARE(Parametros::TiposExames().size(), 2);
        return;
    }
    // A new type takes code 3, the next code after the seeded 1 and 2.
    const int gravado = codigo > 0 ? codigo : 3;
    QCOMPARE(valor(QStringLiteral("select TEDescricao from TiposExames where TECodigo = %1").arg(gravado)),
             descricao.toUpper());
    QCOMPARE(tela->Registro()->EstadoEdicao(), int(RegistroEditavel::Navegando));
    // at once in the exam types the attendance screens read, and no slot written
    QCOMPARE(Parametros::DescricaoTipoExame(gravado), descricao.toUpper());
    // Only an insert grows the list, from 2 to 3; an edit replaces the entry in place.
    QCOMPARE(Parametros::TiposExames().size(), codigo > 0 ? 2 : 3);
    QCOMPARE(Sessao::AreaTroca(1).toString(), QStringLiteral("intocado"));
}

void TstTiposExames::buscaAoAbrir()
{
    QVERIFY(abre());
    QCOMPARE(tela->Pesquisa()->Rotulo()->text(), QStringLiteral("Descrição :"));
    QTest::keyClicks(tela->Pesquisa()->CaixaBusca(), QStringLiteral("hemo"));
    // "hemo" matches only HEMOGRAMA. The check waits because the filter may apply only after
    // pending events run.
    QTRY_COMPARE(tela->Registro()->Lista()->Quantidade(), 1);
    QCOMPARE(tela->Registro()->Lista()->Valor(QStringLiteral("TECodigo")).toLongLong(), 2);
}

// Activated again on page "Manutenção", the screen reads the exam type it shows again
// (another workstation renamed it) and stays on it; not while an edit is pending.
void TstTiposExames::releAoAtivar()
{
    QVERIFY(abre());
    tela->Pesquisa()->CaixaTodos()->click();
    QVERIFY(tela->Registro()->Lista()->Localiza(QStringLiteral("TECodigo"), 2));
    tela->Paginas()->setCurrentWidget(tela->PaginaManutencao());
    auto *campo = tela->findChild<QLineEdit *>(QStringLiteral("TEDescricao"));
    QCOMPARE(campo->text(), QStringLiteral("HEMOGRAMA"));
    // Changes the row behind the screen's back, as another session would.
    QVERIFY(ExecutaSql(QStringLiteral("update TiposExames set TEDescricao = 'HEMOGRAMA COMPLETO' where TECodigo = 2"), db()));
    QEvent ativa(QEvent::WindowActivate);
    // The activation event is sent directly, so no real window focus change is needed.
    QCoreApplication::sendEvent(tela, &ativa);
    QCOMPARE(tela->Registro()->Codigo(), qint64(2));
    QCOMPARE(campo->text(), QStringLiteral("HEMOGRAMA COMPLETO"));
    // Alterar opens an edit, so the next activation must not reload the field.
    pressiona(TFrameDBToolBar::Alterar);
    campo->setText(QStringLiteral("DIGITADO"));
    QVERIFY(ExecutaSql(QStringLiteral("update TiposExames set TEDescricao = 'OUTRO' where TECodigo = 2"), db()));
    QCoreApplication::sendEvent(tela, &ativa);
    QCOMPARE(campo->text(), QStringLiteral("DIGITADO"));
}

void TstTiposExames::exclusao_data()
{
    QTest::addColumn<QStringList>("referencias");
    QTest::addColumn<QStringList>("linhas");   // empty: deleted
    // Each constant is one line of the refusal message; the comparison in exclusao builds the full
    // text from them.
    const QString agenda = QStringLiteral("- Está relacionado a alguma agenda médica;");
    const QString resultado = QStringLiteral("- Está relacionado a algum resultado de exame da tela Consulta/Exame;");
    const QString solicitacao = QStringLiteral("- Está relacionado a alguma solicitação de exame da tela Consulta/Exame;");
    const QString precoEmpresa = QStringLiteral("- Está relacionado a alguma tabela de preço de empresas;");
    const QString precoMedico = QStringLiteral("- Está relacionado a alguma tabela de preço de médicos;");
    const QString ag = QStringLiteral("insert into AgendaMedicaExames (AgMedCod, AgMedExSeq, TECodigo) values (1, 1, %1)");
    const QString an = QStringLiteral("insert into ConsultasAnexos (ConsNumero, ConsAnSeq, TECodigo) values (1, 1, %1)");
    const QString ex = QStringLiteral("insert into ConsultasExames (ConsNumero, ConsExSeq, TECodigo) values (1, 1, %1)");
    const QString pe = QStringLiteral("insert into TabPrecoEmpresaExames (TPECod, TECodigo) values (1, %1)");
    const QString pm = QStringLiteral("insert into TabPrecoMedicoExames (TPMCod, TECodigo) values (1, %1)");
    // In every row except the last, the reference points at type 1, the type being deleted.
    QTest::newRow("agenda médica") << QStringList{ag.arg(1)} << QStringList{agenda};
    QTest::newRow("resultado de exame") << QStringList{an.arg(1)} << QStringList{resultado};
    QTest::newRow("exame de um atendimento") << QStringList{ex.arg(1)} << QStringList{solicitacao};
    QTest::newRow("tabela de preço de empresa") << QStringList{pe.arg(1)} << QStringList{precoEmpresa};
    QTest::newRow("tabela de preço de médico") << QStringList{pm.arg(1)} << QStringList{precoMedico};
    // The rows are inserted price first, yet the message lists the attendance request first. The
    // order of lines follows the message, not the order of insertion.
    QTest::newRow("preço e atendimento, na ordem") << QStringList{pm.arg(1), ex.arg(1)}
                                                   << QStringList{solicitacao, precoMedico};
    // Every table refers only to type 2, so type 1 can be deleted after confirmation.
    QTest::newRow("usado só por outro tipo") << QStringList{ag.arg(2), an.arg(2), ex.arg(2), pe.arg(2), pm.arg(2)}
                                             << QStringList();
}

void TstTiposExames::exclusao()
{
    QFETCH(QStringList, referencias);
    QFETCH(QStringList, linhas);
    QVERIFY(ExecutaSql(referencias, db()));
    QVERIFY(abre());
    tela->Pesquisa()->CaixaTodos()->click();
    QVERIFY(tela->Registro()->Lista()->Localiza(QStringLiteral("TECodigo"), 1));
    tela->Paginas()->setCurrentWidget(tela->PaginaManutencao());
    if (linhas.isEmpty())
        msg->Responde(true);
    pressiona(TFrameDBToolBar::Excluir);
    if (linhas.isEmpty()) {
        QCOMPARE(msg->Quantos(Mensageiro::Tipo::Confirma), 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from TiposExames where TECodigo = 1")), QStringLiteral("0"));
        return;
    }
    // The message is the header, two line breaks, then the lines joined by breaks, and a final
    // break. With one reference to the agenda it reads header, break, break, agenda line, break.
    QCOMPARE(msg->Textos(), QStringList{QStringLiteral("Este tipo de exame não pode ser excluído pois:") + QuebraLinha()
                                        + QuebraLinha() + linhas.join(QuebraLinha()) + QuebraLinha()});
    QCOMPARE(valor(QStringLiteral("select count(*) from TiposExames where TECodigo = 1")), QStringLiteral("1"));
}

void TstTiposExames::selecao_data()
{
    QTest::addColumn<bool>("vazia");
    QTest::newRow("lista vazia") << true;
    QTest::newRow("um tipo escolhido") << false;
}

void TstTiposExames::selecao()
{
    QFETCH(bool, vazia);
    auto *s = new TFormSelTipoExame(nullptr, db());
    QCOMPARE(s->windowTitle(), QStringLiteral("Selecione um tipo de exame"));
    // The exam selection dialog has no register button.
    QVERIFY(!s->BotaoCadastrar());
    QuandoModal<TFormSelTipoExame>([&](TFormSelTipoExame *d) {
        QCOMPARE(d->Painel()->Rotulo()->text(), QStringLiteral("Procurar:"));
        // Without typing, nothing is listed, so Selecionar returns with nothing chosen.
        if (!vazia) {
            QTest::keyClicks(d->Painel()->CaixaBusca(), QStringLiteral("AUDIO"));
            // "AUDIO" leaves only AUDIOMETRIA, code 1, which Selecionar then returns.
            QTRY_COMPARE(d->Lista()->Quantidade(), 1);
        }
        d->BotaoSelecionar()->click();
    });
    const ResultadoSelecao r = AbreSelecao(s);
    QCOMPARE(r.escolhido, !vazia);
    if (!vazia)
        QCOMPARE(r.codigo, 1);
}

QTEST_MAIN(TstTiposExames)
#include "tst_tiposexames.moc"
