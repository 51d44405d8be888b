-- The sample project of the sample prints: a school renovation in three
-- classes, its items taken from the sample price list (attached as "listino")
-- and measured room by room. The stored totals are left to the program's own
-- recomputation, which samplegen runs once this script is in.

INSERT INTO progetto (COMUNE, INTE1, DESCRIZ1, DESCRIZ10, COMMITTE, PROGETTIS, DATA, DIV_RIPART, IVA1, TOT_COMP, TOT_PROG) VALUES
 ('COMUNE DI VALLEVERDE', 'Provincia di Torino' || char(10) || 'Settore Lavori Pubblici',
  'Ristrutturazione della scuola comunale "G. Rodari"' || char(10) || 'con nuovo portico e rampa di accesso',
  'Progetto esecutivo - Scuola Rodari', 'Comune di Valleverde', 'Ing. Mario Rossi', '2024-03-05', 'S', 10, 0, 0);

INSERT INTO lotti (num, descri, iva, importo, impoiva) VALUES
 ('01', 'Demolizioni, rimozioni e scavi', 10, 0, 0),
 ('02', 'Strutture del portico e della rampa', 10, 0, 0),
 ('03', 'Murature, intonaci e tinteggiature', 22, 0, 0);

-- The items of each class.
CREATE TEMP TABLE voci (riparto VARCHAR, codice VARCHAR, ordine INTEGER);
INSERT INTO voci VALUES
 ('01', '01.A02.A10.015', 1), ('01', '01.A02.A40.005', 2), ('01', '01.A01.A20.005', 3), ('01', '01.A01.A80.030', 4),
 ('02', '01.A04.B15.010', 5), ('02', '01.A04.B20.020', 6), ('02', '01.A04.C10.005', 7), ('02', '01.A04.H10.010', 8),
 ('03', '01.A05.B20.005', 9), ('03', '01.A10.A10.010', 10), ('03', '01.A10.F10.005', 11);

INSERT INTO TOTARTICOLI (ripcod, codice, riparto, tot_arti_i, quan_tot_i, descri, unita_mis, desabb1, annotazion, prezzo_app, numcrono)
 SELECT v.riparto || v.codice, v.codice, v.riparto, 0, 0, l.descri, e.UNITA_MIS, e.DESABB1, e.ANNOTAZION, e.PREZZO_APP, 0
 FROM voci v JOIN listino.elenco e ON e.CODICE = v.codice JOIN lotti l ON l.num = v.riparto ORDER BY v.ordine;

INSERT INTO articoli (codice, gruppo, unita_mis, desabb1, annotazion, prezzo_app, costo, tot_arti_i, quan_tot_i)
 SELECT v.codice, e.GRUPPO, e.UNITA_MIS, e.DESABB1, e.ANNOTAZION, e.PREZZO_APP, e.COSTO, 0, 0
 FROM voci v JOIN listino.elenco e ON e.CODICE = v.codice ORDER BY v.ordine;

-- The measurements: what was measured, the expression as typed, in the two forms
-- the measurements window stores for it (the typed form with its round brackets
-- spaced, the computable form with ".", "*", "/", followed by four blanks), and its
-- product (measured to the centimetre, so that every quantity has at most two
-- decimals).
CREATE TEMP TABLE righe (codice VARCHAR, n INTEGER, descrizio VARCHAR, espre VARCHAR, misura VARCHAR, prodotto DOUBLE);
INSERT INTO righe VALUES
 ('01.A02.A10.015', 1, 'Muro tra aula 1 e aula 2', '6,20 x 0,30 x 3,00', '6.20*0.30*3.00', 5.58),
 ('01.A02.A10.015', 2, 'Muri del vecchio ripostiglio', '2 x 2,40 x 0,30 x 3,00', '2*2.40*0.30*3.00', 4.32),
 ('01.A02.A10.015', 3, 'A dedurre vano porta', '-1 x 0,90 x 0,30 x 2,00', '-1*0.90*0.30*2.00', -0.54),
 ('01.A02.A40.005', 1, 'Aula 1', '7,20 x 6,40', '7.20*6.40', 46.08),
 ('01.A02.A40.005', 2, 'Aula 2', '7,20 x 6,40', '7.20*6.40', 46.08),
 ('01.A02.A40.005', 3, 'Corridoio', '18,50 x 2,20', '18.50*2.20', 40.7),
 ('01.A01.A20.005', 1, 'Fondazione della rampa', ' ( 12,00 + 1,50 )  x 0,80 x 1,20', '(12.00+1.50)*0.80*1.20', 12.96),
 ('01.A01.A80.030', 1, 'Rinterro della fondazione della rampa', '12,96 x 0,50', '12.96*0.50', 6.48),
 ('01.A04.B15.010', 1, 'Cordolo di fondazione della rampa', '13,50 x 0,60 x 0,50', '13.50*0.60*0.50', 4.05),
 ('01.A04.B20.020', 1, 'Pilastri del portico', '6 x 0,30 x 0,30 x 3,00', '6*0.30*0.30*3.00', 1.62),
 ('01.A04.B20.020', 2, 'Trave di bordo del portico', '14,00 x 0,30 x 0,50', '14.00*0.30*0.50', 2.1),
 ('01.A04.C10.005', 1, 'Armatura del cordolo', '4,05 x 80', '4.05*80', 324),
 ('01.A04.C10.005', 2, 'Armatura di pilastri e trave', ' ( 1,62 + 2,10 )  x 125', '(1.62+2.10)*125', 465),
 ('01.A04.H10.010', 1, 'Casseri dei pilastri', '6 x 4 x 0,30 x 3,00', '6*4*0.30*3.00', 21.6),
 ('01.A04.H10.010', 2, 'Casseri della trave', '14,00 x  ( 0,50 x 2 + 0,30 ) ', '14.00*(0.50*2+0.30)', 18.2),
 ('01.A05.B20.005', 1, 'Nuovi servizi igienici', ' ( 2,40 + 1,80 x 2 )  x 3,00', '(2.40+1.80*2)*3.00', 18),
 ('01.A10.A10.010', 1, 'Tramezzi nuovi, due facce', '2 x 18,00', '2*18.00', 36),
 ('01.A10.A10.010', 2, 'Ripresa delle pareti delle aule', ' ( 7,20 + 6,40 )  x 2 x 3,10', '(7.20+6.40)*2*3.10', 84.32),
 ('01.A10.F10.005', 1, 'Pareti di aule, servizi e corridoio', '84,32 + 36,00 + 18,50 x 2 x 3,10', '84.32+36.00+18.50*2*3.10', 235.02),
 ('01.A10.F10.005', 2, 'Soffitti di aule e corridoio', '7,20 x 6,40 x 2 + 18,50 x 2,20', '7.20*6.40*2+18.50*2.20', 132.86);

INSERT INTO misure (ripcod, codice, riparto, n_mis, espre1, misura, prodotto, descrizio)
 SELECT v.riparto || r.codice, r.codice, v.riparto, r.n, r.espre, r.misura || '    ', r.prodotto, r.descrizio
 FROM righe r JOIN voci v ON v.codice = r.codice ORDER BY v.ordine, r.n;

DROP TABLE righe;
DROP TABLE voci
