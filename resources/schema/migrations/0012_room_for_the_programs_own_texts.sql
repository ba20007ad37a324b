-- What the program offers or computes itself fits where it is kept: every item of its own lists
-- of nationalities, civil states and forms of pay, and the salary in words of any salary.
-- Widening keeps every stored value; the choices that were kept cut are given back whole (each cut
-- text is the beginning of no other choice), so the record shows them chosen again.
ALTER TABLE registro MODIFY `estadocivil` VARCHAR(13), MODIFY `NacionalidadePai` VARCHAR(24), MODIFY `NacionalidadeMae` VARCHAR(24), MODIFY `nacionalidade` VARCHAR(24), MODIFY `formarenumera` VARCHAR(20), MODIFY `SalarioExtenso` TEXT;
UPDATE registro SET estadocivil = 'União estável' WHERE estadocivil = 'União estáve';
UPDATE registro SET NacionalidadePai = 'Outros latino-americanos' WHERE NacionalidadePai = 'Outros latino-a';
UPDATE registro SET NacionalidadePai = 'Outros asiáticos' WHERE NacionalidadePai = 'Outros asiático';
UPDATE registro SET NacionalidadeMae = 'Outros latino-americanos' WHERE NacionalidadeMae = 'Outros latino-a';
UPDATE registro SET NacionalidadeMae = 'Outros asiáticos' WHERE NacionalidadeMae = 'Outros asiático';
UPDATE registro SET formarenumera = 'Prestação de Serviço' WHERE formarenumera = 'Prestação de Se';
