-- The sample price list of the sample prints: groups and items as a regional
-- price list of building works writes them, each item with its short description
-- ("Descrizione ridotta") and its full one.

INSERT INTO gruppi (gruppo, codgruppo, titolo, tipo, descrizion) VALUES
 ('01', '01.A01', 'Scavi e movimenti di terra', 'G', 'Scavi di sbancamento, a sezione obbligata e reinterri, eseguiti con mezzi meccanici o a mano, compreso il carico e il trasporto a rifiuto dei materiali di risulta.'),
 ('01', '01.A02', 'Demolizioni e rimozioni', 'G', 'Demolizioni totali o parziali di strutture, murature, pavimenti e intonaci, con la cernita e l''accatastamento dei materiali riutilizzabili.'),
 ('01', '01.A04', 'Calcestruzzi e casseforme', 'G', 'Calcestruzzi per strutture di fondazione ed elevazione, casseforme e acciaio per cemento armato.'),
 ('01', '01.A05', 'Murature e tramezzature', 'S', 'Murature portanti e di tamponamento in laterizio, tramezzi e contropareti.'),
 ('01', '01.A10', 'Intonaci e finiture', 'S', 'Intonaci interni ed esterni, rasature e tinteggiature.');

INSERT INTO elenco (CODICE, GRUPPO, UNITA_MIS, PREZZO_APP, COSTO, DATA, DESABB1, ANNOTAZION, USATO) VALUES
 ('01.A01.A10.010', '01.A01', 'm³', 7.84, 6.21, '2024-01-15', 'Scavo di sbancamento con mezzi meccanici',
  'Scavo di sbancamento eseguito con mezzi meccanici in terreni di qualsiasi natura e consistenza, asciutti o bagnati,' || char(10) ||
  'compresa la rimozione di trovanti fino a 0,50 m³, la regolarizzazione del fondo e delle pareti, il carico su automezzo.', 0),
 ('01.A01.A20.005', '01.A01', 'm³', 18.35, 14.52, '2024-01-15', 'Scavo a sezione obbligata fino a 2 m',
  'Scavo a sezione obbligata, a pareti verticali, eseguito con mezzi meccanici fino alla profondità di 2,00 m dal piano di sbancamento,' || char(10) ||
  'compresi gli eventuali aggottamenti e le armature provvisorie delle pareti.', 0),
 ('01.A01.A20.010', '01.A01', 'm³', 24.90, 19.70, '2024-01-15', 'Scavo a sezione obbligata da 2 a 4 m',
  'Scavo a sezione obbligata come la voce precedente, ma per profondità comprese tra 2,00 e 4,00 m.', 0),
 ('01.A01.A80.030', '01.A01', 'm³', 11.20, 8.86, '2024-01-15', 'Reinterro con materiale di scavo',
  'Reinterro di scavi con materiale proveniente dagli scavi stessi, steso a strati di 30 cm e costipato con mezzi meccanici.', 0),
 ('01.A02.A10.015', '01.A02', 'm³', 96.40, 76.28, '2024-01-15', 'Demolizione di muratura in mattoni pieni',
  'Demolizione totale o parziale di muratura in mattoni pieni di qualsiasi spessore, eseguita con mezzi manuali e meccanici,' || char(10) ||
  'compresi i ponteggi di servizio fino a 4 m di altezza e il calo a terra dei materiali.', 0),
 ('01.A02.A40.005', '01.A02', 'm²', 12.75, 10.09, '2024-01-15', 'Demolizione di pavimento in piastrelle',
  'Demolizione di pavimento in piastrelle di ceramica, gres o marmette, compreso il sottofondo fino a 5 cm.', 0),
 ('01.A02.A50.010', '01.A02', 'm²', 6.30, 4.98, '2024-01-15', 'Spicconatura di intonaco',
  'Spicconatura di intonaco a vivo di muro, su pareti e soffitti, compresa la pulizia delle superfici.', 0),
 ('01.A04.B15.010', '01.A04', 'm³', 142.60, 112.84, '2024-01-15', 'Calcestruzzo C25/30 per fondazioni',
  'Calcestruzzo a prestazione garantita C25/30, classe di esposizione XC2, consistenza S4, per opere di fondazione,' || char(10) ||
  'fornito e gettato in opera, compresa la vibratura; escluse casseforme e armature.', 0),
 ('01.A04.B20.020', '01.A04', 'm³', 158.90, 125.74, '2024-01-15', 'Calcestruzzo C28/35 per elevazioni',
  'Calcestruzzo a prestazione garantita C28/35, classe di esposizione XC3, per pilastri, travi e solette in elevazione.', 0),
 ('01.A04.C10.005', '01.A04', 'kg', 1.68, 1.33, '2024-01-15', 'Acciaio B450C in barre ad aderenza migliorata',
  'Acciaio per cemento armato B450C in barre ad aderenza migliorata, tagliato, sagomato e posto in opera, comprese le legature.', 0),
 ('01.A04.H10.010', '01.A04', 'm²', 31.45, 24.89, '2024-01-15', 'Casseforme in legno per strutture in elevazione',
  'Casseforme in legno per getti di strutture in elevazione, compresi armo, disarmo, pulizia e accatastamento del legname.', 0),
 ('01.A05.A10.010', '01.A05', 'm²', 48.20, 38.14, '2024-01-15', 'Muratura in blocchi di laterizio da 30 cm',
  'Muratura portante in blocchi di laterizio alleggerito in pasta, spessore 30 cm, legati con malta cementizia M10.', 0),
 ('01.A05.B20.005', '01.A05', 'm²', 27.35, 21.64, '2024-01-15', 'Tramezzo in forati da 8 cm',
  'Tramezzatura in mattoni forati di laterizio dello spessore di 8 cm, legati con malta bastarda.', 0),
 ('01.A10.A10.010', '01.A10', 'm²', 21.80, 17.25, '2024-01-15', 'Intonaco civile per interni',
  'Intonaco civile per interni costituito da rinzaffo, arricciatura e stabilitura con malta di calce, su pareti verticali e orizzontali.', 0),
 ('01.A10.A30.020', '01.A10', 'm²', 26.15, 20.69, '2024-01-15', 'Intonaco per esterni con malta premiscelata',
  'Intonaco per esterni con malta premiscelata a base di calce idraulica, spessore medio 2 cm, a due mani.', 0),
 ('01.A10.F10.005', '01.A10', 'm²', 5.95, 4.71, '2024-01-15', 'Tinteggiatura con idropittura lavabile',
  'Tinteggiatura di pareti e soffitti interni con idropittura lavabile a due mani, previa mano di fondo.', 0);

-- The selection grid of the print page shows the short description of earlier
-- versions' lists; it is the same text.
UPDATE elenco SET DESABBREV = DESABB1
