@echo off
rem Diagnostica esta maquina de Tessaline 1.10 sin cambiar nada y lo anota en una bitacora comun
rem de la carpeta compartida del servidor: cada cambio que la verificacion haria (propuesto) y
rem lo que la detendria (impedimento). Ejecutelo como administrador, por ejemplo con una
rem herramienta de ejecucion remota, cuando soporte pregunte que le pasa a una terminal.
rem   SERVIDOR  la carpeta del programa en la unidad de red del servidor (T:\Tsl\)
rem   BITACORA  el archivo donde se anota el diagnostico
setlocal
if not defined SERVIDOR set SERVIDOR=T:\Tsl\
if not defined BITACORA set BITACORA=%SERVIDOR%Resp\diagnostico.txt

start "" /wait %SERVIDOR%Lib\Tsl110_Verif.exe /diagnostico /silencioso "/bitacora:%BITACORA%"
set CODIGO=%ERRORLEVEL%
if "%CODIGO%"=="0" echo %COMPUTERNAME%: nada que cambiar.
if "%CODIGO%"=="4" echo %COMPUTERNAME%: la verificacion haria cambios. Vea %BITACORA%
if "%CODIGO%"=="3" echo %COMPUTERNAME%: algo detendria la verificacion. Vea %BITACORA%
if "%CODIGO%"=="1" echo %COMPUTERNAME%: Tessaline 1.10 no esta instalado como se espera.
if "%CODIGO%"=="2" echo %COMPUTERNAME%: argumentos o bitacora equivocados.
exit /b %CODIGO%
