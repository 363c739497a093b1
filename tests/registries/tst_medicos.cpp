/*
 * Exercises the doctor registration screen and its save, delete, selection and lookup paths
 * against a test database set up by TesteTela helpers. init creates the related tables and inserts
 * one retail supplier (code 5), whose name and documents collide with test input, and one doctor
 * (code 7) in city 1; it then signs in as user 4, and cleanup closes the screen and ends the
 * session. Most tests open the screen with abre, move to a record with escolhe or start a valid
 * new one with novoValido, then press Gravar, while msg records every message. Two concurrency
 * tests use a second connection to act as another workstation.
 */
#include "CampoBusca.h"
#include "BuscasClinica.h"
#include "ConjuntoRegistros.h"
#include "ContratoSelecao.h"
#include "DefinicoesTabelas.h"
#include "NFuncoesADO.h"
#include "ObjetosBanco.h"
#include "PainelPesquisa.h"
#include "Mensagens.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "RoteiroModal.h"
#include "Sessao.h"
#include "TFormMedicos.h"
#include "TFormSelMedicos.h"
#include "TFrameDBToolBar.h"
#include "TesteTela.h"
#include "TextosTelas.h"
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMutex>
#include <QScopeGuard>
#include <atomic>
#include <chrono>
#include <thread>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

// Doctors on both engines: the person-type switch and what it clears, male kept as "J",
// the save checks and the duplicates (against every Fornecedores row, inside the save's
// unit), the name kept in shipping records after an edit, the deletion refused while
// any retail or clinic row names the doctor (also a row written by another workstation
// while the question is up), the selection dialog and the doctor lookup.
class TstMedicos : public QObject, private TesteTela
{
    Q_OBJECT
private:
    // QPointer, so FechaTela in cleanup sees null if the screen has already been destroyed.
    QPointer<TFormMedicos> tela;
    TFormMedicos *abre()
    {
        // Opened non-modally; tests wrap the result in QVERIFY.
        tela = new TFormMedicos(nullptr, db());
        return MostraTela(tela.data(), false);
    }
    // Moves the screen to the listed record whose ForCod equals codigo.
    void escolhe(qint64 codigo) { EscolheRegistro(tela.data(), QStringLiteral("ForCod"), codigo); }
    // A new doctor filled so that every save check passes.
    void novoValido(const QString &nome);
    // Goes through the toolbar's save button, so the screen's checks and messages run as they do
    // for a user.
    void grava() { tela->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Gravar)->click(); }
    // Chooses an item of a fixed list as a person does.
    void escolheNaLista(const QString &coluna, const QString &valor) { EscolheNaLista(tela, coluna, valor); }

private slots:
    void init();
    void cleanup();
    void novoMedico();
    void trocaDoTipoDePessoa();
    void limiteDeCreditoFormatado();
    void masculinoGuardadoComoJ();
    void verificacoesAoGravar_data();
    void verificacoesAoGravar();
    void verificacoesDeCampo_data();
    void verificacoesDeCampo();
    void telefones_data();
    void telefones();
    void nomeMantidoNosRomaneios();
    void exclusao_data();
    void exclusao();
    void exclusaoRecusadaPorOutraEstacao();
    void exclusaoEAtendimentoSeExcluem_data();
    void exclusaoEAtendimentoSeExcluem();
    void selecaoEBusca();
};

void TstMedicos::init()
{
    AbreBanco(Preparo::LogErrosEFuncoes, QLatin1String(QSqlDatabase::defaultConnection));
    CriaTabelas({"Fornecedores", "Cidades", "Romaneio", "NF", "Produtos", "Entradas", "Pedidos", "Consultas",
                 "ConsultasExames", "TabPrecoMedico", "FechamentoMedicos", "AgendaMedica"});
    QVERIFY(ExecutaSql(
        QStringList{QStringLiteral("insert into Cidades (CidCodigo, Nome, UF) values (1, 'SAO PAULO', 'SP')"),
                    QStringLiteral("insert into Cidades (CidCodigo, Nome, UF) values (2, 'RIO DE JANEIRO', 'RJ')"),
                    // a retail supplier: its name and documents may not be repeated by a doctor
                    QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForTipo, ForNome, ForCNPJ, ForRG, "
                                   "ForInscMunicipal, ForCPF) values (5, 'N', 'J', 'DISTRIBUIDORA ALFA', "
                                   "'11222333000181', 'MG123', 'IM77', '52998224725')"),
                    QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForTipo, ForNome, ForEndCidade) values "
                                   "(7, 'S', 'F', 'DR. JOAO', 1)")},
        db()));
    // User 4 is what novoMedico expects to find in Usu_Insert.
    Entra(4, SessaoTeste::MomentoPadrao());
}

void TstMedicos::cleanup()
{
    FechaTela(tela);
    Encerra();
}

void TstMedicos::novoValido(const QString &nome)
{
    // Switches to the maintenance page before Incluir. City 1 together with a name is enough for
    // every save check to pass.
    tela->Paginas()->setCurrentWidget(tela->PaginaManutencao());
    QVERIFY(tela->Registro()->Incluir());
    tela->Registro()->DefineValor(QStringLiteral("ForNome"), nome);
    tela->Registro()->DefineValor(QStringLiteral("ForEndCidade"), 1);
}

void TstMedicos::novoMedico()
{
    QVERIFY(abre());
    QCOMPARE(tela->windowTitle(), QStringLiteral("Cadastro de médicos"));
    // Starts on the second sub-page to show that Incluir moves back to the first.
    tela->SubPaginas()->setCurrentIndex(1);
    novoValido(QStringLiteral("DRA. ANA"));
    QVERIFY(tela->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Primeiro)->isVisibleTo(tela));
    // a new doctor starts as a legal person, on "Dados Gerais", in "Tipo de pessoa"
    QCOMPARE(tela->SubPaginas()->currentIndex(), 0);
    QTRY_VERIFY(tela->Campo(QStringLiteral("ForTipo"))->hasFocus());
    QCOMPARE(tela->Registro()->Texto(QStringLiteral("ForTipo")), QStringLiteral("J"));
    QCOMPARE(tela->RotuloCampo(QStringLiteral("ForNome"))->text(), QStringLiteral("Razão Social"));
    QVERIFY(tela->GrupoPessoaJuridica()->isEnabled() && !tela->GrupoPessoaFisica()->isEnabled());
    grava();
    QCOMPARE(msg->Textos(), QStringList());
    // The concatenated flags read ForMedico S, ForTransportadora N and ForTipo J, followed by the
    // inserting user 4. The new doctor is stored under code 8.
    QCOMPARE(valor(QStringLiteral("select ForMedico || ForTransportadora || ForTipo || ':' || Usu_Insert from "
                                  "Fornecedores where ForCod = 8")),
             QStringLiteral("SNJ:4"));
    // The save leaves the new code in exchange slot 1 and the name in slot 2.
    QCOMPARE(Sessao::AreaTroca(1).toLongLong(), 8);
    QCOMPARE(Sessao::AreaTroca(2).toString(), QStringLiteral("DRA. ANA"));
    // the city names are still read for the records shown after a new one
    escolhe(7);
    // City 1 is shown as name and UF joined by a comma.
    QCOMPARE(tela->Cidade(false)->Nome()->text(), QStringLiteral("SAO PAULO, SP"));
    QCOMPARE(tela->RotuloCampo(QStringLiteral("ForNome"))->text(), QStringLiteral("Nome"));
    // browsing, the panel is disabled as a whole: each group keeps its own state
    QVERIFY(!tela->GrupoPessoaFisica()->testAttribute(Qt::WA_ForceDisabled));
    QVERIFY(tela->GrupoPessoaJuridica()->testAttribute(Qt::WA_ForceDisabled));
}

// The credit limit shows as money while its field is not edited, plain while it is.
void TstMedicos::limiteDeCreditoFormatado()
{
    QVERIFY(ExecutaSql(QStringLiteral("update Fornecedores set ForLimiteCredito = 1234.5 where ForCod = 7"), db()));
    QVERIFY(abre());
    // The focus checks below only work once the window is active.
    tela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(tela));
    escolhe(7);
    auto *limite = qobject_cast<QLineEdit *>(tela->Campo(QStringLiteral("ForLimiteCredito")));
    QVERIFY(limite);
    QCOMPARE(limite->text(), QStringLiteral("R$1.234,50"));
    QVERIFY(tela->Registro()->Alterar());
    TFormCadastro::MostraPaginasDe(limite);
    limite->setFocus();
    QTRY_VERIFY(limite->hasFocus());
    QCOMPARE(limite->text(), QStringLiteral("1234,50"));
    limite->selectAll();
    // Typed with a decimal comma. While the field still has focus, the record already holds
    // 1234567.80 with a dot.
    QTest::keyClicks(limite, QStringLiteral("1234567,8"));
    QCOMPARE(tela->Registro()->Valor(QStringLiteral("ForLimiteCredito")).toString(), QStringLiteral("1234567.80"));
    // The name field is focused both before and after its pages are shown. The QTRY below waits
    // until the credit field has really lost focus, which is when the money format returns.
    tela->Campo(QStringLiteral("ForNome"))->setFocus();
    TFormCadastro::MostraPaginasDe(tela->Campo(QStringLiteral("ForNome")));
    tela->Campo(QStringLiteral("ForNome"))->setFocus();
    QTRY_VERIFY(!limite->hasFocus());
    QCOMPARE(limite->text(), QStringLiteral("R$1.234.567,80"));
    grava();
    QCOMPARE(msg->Textos(), QStringList());
    // Multiplying by 100 and casting compares whole cents instead of floating-point text:
    // 1234567.80 becomes 123456780.
    QCOMPARE(valor(QStringLiteral("select cast(ForLimiteCredito * 100 as int) from Fornecedores where ForCod = 7")),
             QStringLiteral("123456780"));
    // The money format survives the save.
    QCOMPARE(limite->text(), QStringLiteral("R$1.234.567,80"));
}

void TstMedicos::trocaDoTipoDePessoa()
{
    QVERIFY(abre());
    novoValido(QStringLiteral("DR. PEDRO"));
    RegistroEditavel *r = tela->Registro();
    // Choosing F relabels the name as Nome, swaps which group is enabled and fills the state
    // registration with ISENTO.
    escolheNaLista(QStringLiteral("ForTipo"), QStringLiteral("F"));
    QCOMPARE(tela->RotuloCampo(QStringLiteral("ForNome"))->text(), QStringLiteral("Nome"));
    QVERIFY(tela->GrupoPessoaFisica()->isEnabled() && !tela->GrupoPessoaJuridica()->isEnabled());
    QCOMPARE(r->Texto(QStringLiteral("ForInscEstadual")), QStringLiteral("ISENTO"));
    const QStringList fisica{QStringLiteral("ForCPF"), QStringLiteral("ForRG"), QStringLiteral("ForSexo"),
                             QStringLiteral("ForNascimento"), QStringLiteral("ForPai"), QStringLiteral("ForMae")};
    r->DefineValor(QStringLiteral("ForCPF"), QStringLiteral("11144477735"));
    r->DefineValor(QStringLiteral("ForRG"), QStringLiteral("12345"));
    r->DefineValor(QStringLiteral("ForSexo"), QStringLiteral("F"));
    r->DefineValor(QStringLiteral("ForNascimento"), QDateTime(QDate(1970, 1, 2), QTime(0, 0)));
    r->DefineValor(QStringLiteral("ForPai"), QStringLiteral("JOSE"));
    r->DefineValor(QStringLiteral("ForMae"), QStringLiteral("MARIA"));
    r->DefineValor(QStringLiteral("ForInscEstadual"), QStringLiteral("110042490114"));

    // Going back to J must empty every natural-person field listed in fisica; QVERIFY2 names the
    // column that failed.
    escolheNaLista(QStringLiteral("ForTipo"), QStringLiteral("J"));
    for (const QString &c : fisica)
        QVERIFY2(r->Texto(c).isEmpty(), qPrintable(c));
    QCOMPARE(tela->RotuloCampo(QStringLiteral("ForNome"))->text(), QStringLiteral("Razão Social"));
    QVERIFY(tela->GrupoPessoaJuridica()->isEnabled() && !tela->GrupoPessoaFisica()->isEnabled());
    r->DefineValor(QStringLiteral("ForCNPJ"), QStringLiteral("11444777000161"));
    r->DefineValor(QStringLiteral("ForInscMunicipal"), QStringLiteral("IM1"));

    // back to a natural person: the legal person's numbers go, a typed state registration stays
    escolheNaLista(QStringLiteral("ForTipo"), QStringLiteral("F"));
    QVERIFY(r->Texto(QStringLiteral("ForCNPJ")).isEmpty());
    QVERIFY(r->Texto(QStringLiteral("ForInscMunicipal")).isEmpty());
    QCOMPARE(r->Texto(QStringLiteral("ForInscEstadual")), QStringLiteral("110042490114"));
    QCOMPARE(msg->Textos(), QStringList());
}

void TstMedicos::masculinoGuardadoComoJ()
{
    QVERIFY(abre());
    novoValido(QStringLiteral("DR. CARLOS"));
    escolheNaLista(QStringLiteral("ForTipo"), QStringLiteral("F"));
    auto *sexo = tela->findChild<QComboBox *>(QStringLiteral("ForSexo"));
    // Selecting the item programmatically does not emit activated, so the signal is emitted by
    // hand, as a user's choice would emit it.
    const int masculino = sexo->findText(QStringLiteral("Masculino"));
    QVERIFY(masculino >= 0);
    sexo->setCurrentIndex(masculino);
    emit sexo->activated(masculino);
    grava();
    QCOMPARE(msg->Textos(), QStringList());
    // Masculino is stored as J.
    QCOMPARE(valor(QStringLiteral("select ForSexo from Fornecedores where ForNome = 'DR. CARLOS'")), QStringLiteral("J"));
    // Doctor 7 has no sex stored, so the combo shows nothing; back on doctor 8, the stored J is
    // shown again as Masculino.
    escolhe(7);
    QCOMPARE(sexo->currentText(), QString());
    escolhe(8);
    QCOMPARE(sexo->currentText(), QStringLiteral("Masculino"));
}

void TstMedicos::verificacoesAoGravar_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("campo");
    // Each row sets one column of an otherwise valid new doctor. mensagem is the only message
    // expected, campo is the field that must receive focus, and an empty mensagem means the save
    // succeeds.
    QTest::newRow("sem nome") << "ForNome" << "" << "Informe o Nome do médico !" << "ForNome";
    QTest::newRow("sem cidade") << "ForEndCidade" << "" << "A cidade deve ser informada para definição da aliquota de ICMS."
                                << "ForEndCidade";
    QTest::newRow("CEP curto") << "ForEndCEP" << "0131" << "CEP deve ser informado." << "ForEndCEP";
    QTest::newRow("CEP de correspondência curto") << "ForCobCEP" << "0131" << "CEP correspondência deve ser infomado."
                                                 << "ForCobCEP";
    // duplicates are found among every supplier, doctor or not, inside the save's unit
    QTest::newRow("nome de um fornecedor") << "ForNome" << "distribuidora alfa" << "Médico já cadastrado!" << "ForNome";
    QTest::newRow("CNPJ repetido") << "ForCNPJ" << "11.222.333/0001-81" << "CNPJ já cadastrado !" << "ForCNPJ";
    QTest::newRow("CPF repetido") << "ForCPF" << "52998224725" << "CPF já cadastrado !" << "ForCPF";
    QTest::newRow("RG repetido") << "ForRG" << "mg123" << "RG já cadastrado!" << "ForRG";
    QTest::newRow("inscrição municipal repetida") << "ForInscMunicipal" << "IM77" << "Inscrição Municipal já cadastrada!"
                                                  << "ForInscMunicipal";
    // A CRM no one else has, so the save goes through and the CRM is stored as typed.
    QTest::newRow("tudo certo") << "ForMedicoCRM" << "CRM-SP 1234" << "" << "";
}

void TstMedicos::verificacoesAoGravar()
{
    QFETCH(QString, coluna);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    QFETCH(QString, campo);
    QVERIFY(abre());
    novoValido(QStringLiteral("DRA. LUCIA"));
    // CPF and RG are set on a natural person, so the type is switched to F first.
    if (coluna == QLatin1String("ForCPF") || coluna == QLatin1String("ForRG"))
        tela->Registro()->DefineValor(QStringLiteral("ForTipo"), QStringLiteral("F"));
    // An empty valor is written as a null QVariant, leaving the column blank.
    tela->Registro()->DefineValor(coluna, valor.isEmpty() ? QVariant() : QVariant(valor));
    grava();
    QCOMPARE(msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (mensagem.isEmpty()) {
        QCOMPARE(this->valor(QStringLiteral("select ForMedicoCRM from Fornecedores where ForCod = 8")), valor);
        return;
    }
    // A refused save keeps the record in insert mode with focus on the offending field, and the
    // table still holds only the two rows from init.
    QCOMPARE(tela->Registro()->EstadoEdicao(), int(RegistroEditavel::Inserindo));
    QTRY_VERIFY(tela->Campo(campo)->hasFocus());
    QCOMPARE(this->valor(QStringLiteral("select count(*) from Fornecedores")), QStringLiteral("2"));
}

void TstMedicos::verificacoesDeCampo_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("nascimento amanhã") << "ForNascimento" << QVariant(QDateTime(QDate(2026, 3, 5), QTime(0, 0)))
                                       << "Informe o Nascimento Corretamente !";
    QTest::newRow("nascimento hoje") << "ForNascimento" << QVariant(QDateTime(QDate(2026, 3, 4), QTime(0, 0))) << "";
    QTest::newRow("nome de um fornecedor") << "ForNome" << QVariant(QStringLiteral("Distribuidora Alfa"))
                                           << "Médico já cadastrado!";
    // The state registration is judged against the UF of city 1, which novoValido sets, so this
    // row is tied to SP.
    QTest::newRow("inscrição estadual errada para SP") << "ForInscEstadual" << QVariant(QStringLiteral("110042490115"))
                                                       << "Inscrição estadual inválida para esta UF !";
}

void TstMedicos::verificacoesDeCampo()
{
    QFETCH(QString, coluna);
    QFETCH(QVariant, valor);
    QFETCH(QString, mensagem);
    QVERIFY(abre());
    novoValido(QStringLiteral("DR. NOVO"));
    // The birth date is set on a natural person.
    if (coluna == QLatin1String("ForNascimento"))
        tela->Registro()->DefineValor(QStringLiteral("ForTipo"), QStringLiteral("F"));
    tela->Registro()->DefineValor(coluna, valor);
    // ConfereCampo checks a single column at once and returns true only when no message had to be
    // shown.
    QVERIFY(Medicos::ConfereCampo(*tela->Registro(), coluna) == mensagem.isEmpty());
    if (mensagem.isEmpty())
        QCOMPARE(msg->Textos(), QStringList());
    else
        QCOMPARE(msg->Textos().constLast(), mensagem);
    // A refusal also moves focus to the field; QTRY gives the focus change time to happen.
    QTRY_VERIFY(mensagem.isEmpty() || tela->Campo(coluna)->hasFocus());
}

void TstMedicos::telefones_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("mostrado");   // after the field is left
    // Digits only are stored as typed and shown masked once the field is left.
    QTest::newRow("só dígitos") << "1133334444" << "1133334444" << "(11)3333-4444";
    // While typing, the letter and the dash are refused and the space is kept; a stored value
    // containing a space is then shown as stored, without the mask.
    QTest::newRow("espaço aceito, letra e traço recusados") << "11 3333-a4444" << "11 33334444" << "11 33334444";
}

void TstMedicos::telefones()
{
    QFETCH(QString, digitado);
    QFETCH(QString, guardado);
    QFETCH(QString, mostrado);
    QVERIFY(abre());
    tela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(tela));
    novoValido(QStringLiteral("DR. FONE"));
    auto *fone = qobject_cast<QLineEdit *>(tela->Campo(QStringLiteral("ForFone")));
    fone->setFocus();
    QTRY_VERIFY(fone->hasFocus());
    // keyClicks goes through the field's input rules character by character, and moving focus to
    // the contact field triggers the display formatting.
    QTest::keyClicks(fone, digitado);
    tela->Campo(QStringLiteral("ForContatoEmp"))->setFocus();
    QTRY_VERIFY(!fone->hasFocus());
    QCOMPARE(tela->Registro()->Texto(QStringLiteral("ForFone")), guardado);
    QCOMPARE(fone->displayText(), mostrado);
}

void TstMedicos::nomeMantidoNosRomaneios()
{
    // Three shipping records: one addressed to type For code 7, one to type Cli with the same code
    // 7, and one to For code 5.
    QVERIFY(ExecutaSql(
        QStringList{QStringLiteral("insert into Romaneio (RMNome, RMDestinatTipo, RMDestinatCodigo) values ('DR. JOAO', 'For', 7)"),
                    QStringLiteral("insert into Romaneio (RMNome, RMDestinatTipo, RMDestinatCodigo) values ('OUTRO', 'Cli', 7)"),
                    QStringLiteral("insert into Romaneio (RMNome, RMDestinatTipo, RMDestinatCodigo) values ('ALFA', 'For', 5)")},
        db()));
    QVERIFY(abre());
    escolhe(7);
    QVERIFY(tela->Registro()->Alterar());
    // A 17-character prefix with accents and an apostrophe plus 40 X's makes 57 characters;
    // left(50) keeps 50, so the quote and the full field length both reach the Romaneio update.
    const QString nome = QStringLiteral("DR. JOÃO D'ÁVILA ") + QString(40, QLatin1Char('X'));
    tela->Registro()->DefineValor(QStringLiteral("ForNome"), nome.left(50));
    grava();
    QCOMPARE(msg->Textos(), QStringList());
    QCOMPARE(valor(QStringLiteral("select RMNome from Romaneio where RMDestinatTipo = 'For' and RMDestinatCodigo = 7")),
             nome.left(50));
    // Only the For row of doctor 7 follows the new name; the Cli row with the same code and the
    // row for supplier 5 keep theirs.
    QCOMPARE(valor(QStringLiteral("select RMNome from Romaneio where RMDestinatTipo = 'Cli'")), QStringLiteral("OUTRO"));
    QCOMPARE(valor(QStringLiteral("select RMNome from Romaneio where RMDestinatCodigo = 5")), QStringLiteral("ALFA"));
}

void TstMedicos::exclusao_data()
{
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<QString>("mensagem");   // empty: deleted
    // Builds the shared refusal wording around the kind of record that refers to the doctor.
    auto m = [](const char *oQue) {
        return QStringLiteral("Este médico não pode ser excluído pois existem %1 referentes a ele !").arg(QString::fromUtf8(oQue));
    };
    QTest::newRow("produto") << "insert into Produtos (ForCod) values (7)" << m("produtos");
    QTest::newRow("entrada") << "insert into Entradas (ForCod) values (7)" << m("entradas de documentos");
    QTest::newRow("pedido") << "insert into Pedidos (ForCod) values (7)" << m("pedidos de reposição");
    // A note whose recipient type is 'NF' with code 7 blocks the deletion, while the 'Cli' row
    // further down with the same code does not.
    QTest::newRow("nota fiscal") << "insert into NF (NFDestinatTipo, NFDestinatCodigo) values ('NF', 7)"
                                 << m("notas fiscais de saida");
    QTest::newRow("consulta") << "insert into Consultas (ConsNumero, ConsTipo, ConsMedico) values (1, 'C', 7)"
                              << "Este médico não pode ser excluído pois existem consultas ou exames atendidos por ele !";
    QTest::newRow("exame realizado") << "insert into ConsultasExames (ConsNumero, ConsExSeq, ConsExMedico) values (1, 1, 7)"
                                     << "Este médico não pode ser excluído pois existem exames realizados por ele em "
                                        "atendimentos !";
    QTest::newRow("tabela de preços") << "insert into TabPrecoMedico (TPMCod, ForCod) values (1, 7)" << m("tabelas de preços");
    QTest::newRow("fechamento") << "insert into FechamentoMedicos (FMCodigo, ForCod) values (1, 7)" << m("fechamentos");
    QTest::newRow("agenda médica") << "insert into AgendaMedica (AgMedCod, AgMedMedico) values (1, 7)"
                                   << m("agendamentos na agenda médica");
    // Rows with an empty message: a reference to another kind of recipient, or an attendance by
    // another doctor, does not block the deletion.
    QTest::newRow("nota fiscal de outro destinatário") << "insert into NF (NFDestinatTipo, NFDestinatCodigo) values ('Cli', 7)"
                                                       << "";
    QTest::newRow("atendimento de outro médico") << "insert into Consultas (ConsNumero, ConsTipo, ConsMedico) values (1, 'C', 5)"
                                                 << "";
}

void TstMedicos::exclusao()
{
    QFETCH(QString, referencia);
    QFETCH(QString, mensagem);
    QVERIFY(ExecutaSql(referencia, db()));
    QVERIFY(abre());
    escolhe(7);
    // Only a deletion that may proceed reaches the confirmation question, answered Sim here; a
    // refused one shows only the refusal.
    if (mensagem.isEmpty())
        msg->Responde(true);
    const bool excluido = tela->Registro()->Excluir();
    QCOMPARE(excluido, mensagem.isEmpty());
    if (!mensagem.isEmpty()) {
        QCOMPARE(msg->Textos(), QStringList{mensagem});
        // The refusal comes before any rights request for this screen with the |E suffix is
        // recorded.
        QVERIFY(!ambiente->direitos.pedidos.contains(TextosTelas::Medicos + QStringLiteral("|E")));
    } else {
        QCOMPARE(msg->Quantos(Mensageiro::Tipo::Confirma), 1);
    }
    QCOMPARE(valor(QStringLiteral("select count(*) from Fornecedores where ForCod = 7")),
             mensagem.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
}

void TstMedicos::exclusaoRecusadaPorOutraEstacao()
{
    // another workstation books the doctor while the question is up: the delete's own
    // unit sees the appointment and refuses
    const QSqlDatabase outra = banco->SegundaConexao(QStringLiteral("outra"));
    QVERIFY(outra.isOpen());
    QVERIFY(abre());
    escolhe(7);
    msg->Responde(true);
    // The booking is written on the other connection at the moment the confirmation is shown.
    msg->aoMostrar = [&](const MensageiroRoteiro::Mensagem &m) {
        if (m.tipo == Mensageiro::Tipo::Confirma)
            QVERIFY(ExecutaSql(QStringLiteral("insert into AgendaMedica (AgMedCod, AgMedMedico) values (1, 7)"), outra));
    };
    QVERIFY(!tela->Registro()->Excluir());
    QCOMPARE(msg->Textos().constLast(),
             QStringLiteral("Este médico não pode ser excluído pois existem agendamentos na agenda médica referentes a ele !"));
    QCOMPARE(valor(QStringLiteral("select count(*) from Fornecedores where ForCod = 7")), QStringLiteral("1"));
    // After the refusal the record is back to browsing.
    QCOMPARE(tela->Registro()->EstadoEdicao(), int(RegistroEditavel::Navegando));
    // Cleared before the lambda's captured connection goes out of scope.
    msg->aoMostrar = {};
}

namespace {
// Messages of two threads (two workstations), every question answered "Sim".
struct MensageiroDuasEstacoes : Mensageiro {
    // Both threads call Mostra, so the list is guarded by the mutex.
    QMutex trava;
    QStringList textos;
    bool Mostra(Tipo, const QString &, const QString &texto) override
    {
        QMutexLocker l(&trava);
        textos << texto;
        return true;
    }
};
} // namespace

// An attendance being saved by another workstation (its own connection, a thread) and
// the doctor's deletion exclude each other: the save holds the doctor's row shared, the
// deletion holds it exclusively before its reference checks. Saved first (not yet
// committed), the deletion waits and then refuses; deleted first, the save waits and
// then refuses ("Médico não cadastrado."). Never an attendance naming a doctor that is gone.
void TstMedicos::exclusaoEAtendimentoSeExcluem_data()
{
    QTest::addColumn<bool>("atendimentoPrimeiro");
    QTest::newRow("atendimento gravando") << true;
    QTest::newRow("exclusão em curso") << false;
}

void TstMedicos::exclusaoEAtendimentoSeExcluem()
{
    QFETCH(bool, atendimentoPrimeiro);
    MensageiroDuasEstacoes mensagens;
    // Installed for both threads. The scope guard puts the scripted messenger back even when a
    // failing QVERIFY returns early.
    InstalaMensageiro(&mensagens);
    auto restaura = qScopeGuard([&] { InstalaMensageiro(msg.get()); });
    std::atomic<int> fase{0};   // 1: the other workstation holds its unit; 2: it ended
    std::atomic<bool> gravou{false};
    // Polls every 5 ms for up to 20 s and returns whether phase f was reached, so a stuck thread
    // fails the test instead of hanging it.
    auto espera = [&](int f) {
        QElapsedTimer t;
        t.start();
        while (fase.load() < f && t.elapsed() < 20000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return fase.load() >= f;
    };
    const QString conexao = QStringLiteral("estacaoAtendimento");
    // the other workstation saves an attendance of doctor 7 through the editing pattern
    auto estacao = [&] {
        {
            // The connection is opened, used and closed inside the thread. removeDatabase runs
            // only after this inner scope has released every handle to it.
            QSqlDatabase outra = banco->SegundaConexao(conexao);
            DefinicaoCadastro d;
            d.titulo = QStringLiteral("Exames");
            d.tela = QStringLiteral("Atendimento: Exames");
            d.tabela = QStringLiteral("Consultas");
            d.chave = QStringLiteral("ConsNumero");
            d.lista = {{QStringLiteral("ConsNumero"), QStringLiteral("Número"), TipoDado::Inteiro},
                       {QStringLiteral("ConsMedico"), QStringLiteral("Médico"), TipoDado::Inteiro}};
            // This check against Fornecedores produces 'Médico não cadastrado.' when the doctor is
            // already gone.
            d.referidos = {{QStringLiteral("ConsMedico"), QStringLiteral("Fornecedores"), QStringLiteral("ForCod"),
                            QStringLiteral("Médico não cadastrado.")}};
            d.depoisDeEscrever = [&](RegistroEditavel &, qint64) {
                if (atendimentoPrimeiro) {
                    // written, not committed: the deletion starts now and must wait
                    fase = 1;
                    // In the attendance-first case the 800 ms sleep keeps the unit open, with the
                    // row written but not committed, while the main thread's deletion runs into
                    // it.
                    std::this_thread::sleep_for(std::chrono::milliseconds(800));
                }
                return true;
            };
            RegistroEditavel r(d, outra);
            r.GaranteAberto();
            if (r.Incluir()) {
                r.DefineValor(QStringLiteral("ConsMedico"), 7);
                r.DefineValor(QStringLiteral("ConsTipo"), QStringLiteral("E"));
                gravou = r.Gravar();
                if (!gravou)
                    r.Descartar();
            }
            // Phase 1 is always set before phase 2, even on paths where depoisDeEscrever did not
            // set it.
            if (fase.load() < 1)
                fase = 1;
            fase = 2;
            outra.close();
        }
        QSqlDatabase::removeDatabase(conexao);
    };
    DefinicaoCadastro medicos = Medicos::Definicao(db());
    std::unique_ptr<std::thread> outraEstacao;
    if (!atendimentoPrimeiro) {
        // the deletion's unit, past its lock and reference checks: the save starts now
        medicos.antesDeExcluir = [&](RegistroEditavel &, qint64) {
            outraEstacao = std::make_unique<std::thread>(estacao);
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            return QStringList();
        };
    } else {
        // The thread starts first, and the main thread waits until the attendance is written but
        // not yet committed.
        outraEstacao = std::make_unique<std::thread>(estacao);
        QVERIFY(espera(1));
    }
    RegistroEditavel doutor(medicos, db());
    // Doctor 7 is loaded into a RegistroEditavel built from the screen's definition, with no
    // screen at all.
    doutor.Pesquisa()->DefineTodos(true);
    QVERIFY(doutor.Lista()->Localiza(QStringLiteral("ForCod"), 7));
    doutor.CarregaEscolhido(true);
    const bool excluiu = doutor.Excluir();
    // In the deletion-first branch the pointer is only set if antesDeExcluir ran.
    QVERIFY(outraEstacao);
    // Joined before any shared state or table is read.
    outraEstacao->join();
    QCOMPARE(fase.load(), 2);
    QCOMPARE(excluiu, !atendimentoPrimeiro);
    QCOMPARE(gravou.load(), atendimentoPrimeiro);
    QCOMPARE(valor(QStringLiteral("select count(*) from Fornecedores where ForCod = 7")),
             atendimentoPrimeiro ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(valor(QStringLiteral("select count(*) from Consultas")), atendimentoPrimeiro ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(mensagens.textos.constLast(),
             atendimentoPrimeiro
                 ? QStringLiteral("Este médico não pode ser excluído pois existem consultas ou exames atendidos por ele !")
                 : QStringLiteral("Médico não cadastrado."));
    // no attendance anywhere names a doctor that is gone
    QCOMPARE(valor(QStringLiteral("select count(*) from Consultas C where not exists "
                                  "(select 1 from Fornecedores F where F.ForCod = C.ConsMedico)")),
             QStringLiteral("0"));
}

void TstMedicos::selecaoEBusca()
{
    // Doctor 9 has a trade name, so all three returned values can be checked.
    QVERIFY(ExecutaSql(QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForTipo, ForNome, ForNomeFantasia, "
                                      "ForMedicoCRM) values (9, 'S', 'F', 'DRA. BEATRIZ', 'BIA', '555')"),
                       db()));
    // the dialog lists doctors only and hands back code, name and trade name
    auto *s = new TFormSelMedicos(nullptr, db());
    QCOMPARE(s->windowTitle(), QStringLiteral("Selecione um Médico"));
    // This dialog offers no register button.
    QVERIFY(!s->BotaoCadastrar());
    QStringList listados;
    // Registered before the dialog opens. It ticks the all box, collects the names in list order
    // and selects code 9.
    QuandoModal<TFormSelMedicos>([&](TFormSelMedicos *d) {
        d->Painel()->CaixaTodos()->click();
        for (int i = 0; i < d->Lista()->Quantidade(); ++i)
            if (d->Lista()->VaiPara(i))
                listados << d->Lista()->Valor(QStringLiteral("ForNome")).toString();
        QVERIFY(d->Lista()->Localiza(QStringLiteral("ForCod"), 9));
        d->BotaoSelecionar()->click();
    });
    const ResultadoSelecao r = AbreSelecao(s);
    // Supplier 5 is absent: only doctors 7 and 9 are listed.
    QCOMPARE(listados, (QStringList{QStringLiteral("DR. JOAO"), QStringLiteral("DRA. BEATRIZ")}));
    QVERIFY(r.escolhido);
    QCOMPARE(r.codigo, 9);
    // Index 1 of valores holds the name and index 2 the trade name.
    QCOMPARE(r.valores.value(1).toString(), QStringLiteral("DRA. BEATRIZ"));
    QCOMPARE(r.valores.value(2).toString(), QStringLiteral("BIA"));

    // the lookup field of other screens: a supplier's code is no doctor
    CampoBusca campo(BuscaMedicos(), nullptr, db());
    QCOMPARE(campo.NomeDe(9), std::optional<QString>(QStringLiteral("DRA. BEATRIZ")));
    // Supplier 5's code yields no name.
    QVERIFY(!campo.NomeDe(5));
    campo.Codigo()->setText(QStringLiteral("5"));
    // Confere refuses code 5 and shows the lookup's own message.
    QVERIFY(!campo.Confere());
    QCOMPARE(msg->Textos().constLast(), QStringLiteral("Médico não cadastrado!"));
}

QTEST_MAIN(TstMedicos)
#include "tst_medicos.moc"
