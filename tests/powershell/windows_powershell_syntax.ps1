# Parses every script text the dock can start with the engine's own parser and refuses what
# Windows PowerShell 5.1, which runs them on Windows, would not run: a parse error, or syntax,
# cmdlets and parameters that came with PowerShell 6 and 7. The texts come as a JSON array of
# {name, script} from the program named by -Tool (dock_script_texts). Exit 0: all accepted.
param([Parameter(Mandatory)][string]$Tool)
$ErrorActionPreference = 'Stop'
Set-StrictMode -Version 3
$Ast = [System.Management.Automation.Language.Ast]

# Cmdlets that Windows PowerShell 5.1 lacks, and parameters that its cmdlets lack.
$laterCmdlets = @('Join-String', 'Test-Json', 'Get-Error', 'ConvertFrom-Markdown',
  'Show-Markdown', 'Get-Uptime', 'Remove-Alias', 'Remove-Service', 'Clear-RecycleBin')
$laterParameters = @{
  'ForEach-Object'    = @('Parallel', 'ThrottleLimit', 'TimeoutSeconds', 'AsJob')
  'Invoke-WebRequest' = @('SkipCertificateCheck', 'SkipHttpErrorCheck', 'SkipHeaderValidation',
    'Resume', 'MaximumRetryCount', 'RetryIntervalSec', 'HttpVersion', 'Authentication',
    'Token', 'SslProtocol', 'StatusCodeVariable', 'ResponseHeadersVariable', 'Form',
    'ConnectionTimeoutSeconds', 'OperationTimeoutSeconds', 'Unescape', 'NoProxy',
    'PreserveAuthorizationOnRedirect', 'AllowInsecureRedirect', 'PreserveHttpMethodOnRedirect')
  'Invoke-RestMethod' = @('SkipCertificateCheck', 'SkipHttpErrorCheck', 'Resume',
    'MaximumRetryCount', 'RetryIntervalSec', 'HttpVersion', 'StatusCodeVariable',
    'ResponseHeadersVariable', 'Form', 'ConnectionTimeoutSeconds', 'OperationTimeoutSeconds')
  'ConvertFrom-Json'  = @('AsHashtable', 'Depth', 'NoEnumerate', 'DateKind')
  'ConvertTo-Json'    = @('EscapeHandling', 'AsArray')
  'Get-Content'       = @('AsByteStream')
  'Set-Content'       = @('AsByteStream')
  'Add-Content'       = @('AsByteStream')
  'Select-String'     = @('Raw', 'NoEmphasis')
  'Start-Sleep'       = @('Duration')
}

# What in `$Text` Windows PowerShell 5.1 would refuse or not have, one line each.
function Find-LaterSyntax([string]$Text) {
  $tokens = $null
  $errors = $null
  $tree = [System.Management.Automation.Language.Parser]::ParseInput($Text, [ref]$tokens, [ref]$errors)
  $found = [System.Collections.Generic.List[string]]::new()
  foreach ($e in $errors) { $found.Add("parse error at line $($e.Extent.StartLineNumber): $($e.Message)") }
  foreach ($token in $tokens) {
    if ($token.Kind -in 'StringExpandable', 'HereStringExpandable' -and $token.Text -match '`u\{') {
      $found.Add("the escape ``u{...}: $($token.Text)")
    }
  }
  foreach ($node in $tree.FindAll({ $true }, $true)) {
    $at = "line $($node.Extent.StartLineNumber): $($node.Extent.Text)"
    switch ($node.GetType().Name) {
      'TernaryExpressionAst' { $found.Add("the ternary operator ?:, $at") }
      'PipelineChainAst' { $found.Add("a pipeline chain && or ||, $at") }
      'BinaryExpressionAst' {
        if ($node.Operator -eq 'QuestionQuestion') { $found.Add("the operator ??, $at") }
      }
      'AssignmentStatementAst' {
        if ($node.Operator -eq 'QuestionQuestionEquals') { $found.Add("the operator ??=, $at") }
      }
      { $_ -in 'MemberExpressionAst', 'InvokeMemberExpressionAst', 'IndexExpressionAst' } {
        if ($node.NullConditional) { $found.Add("a null-conditional ?. or ?[], $at") }
      }
      'PipelineAst' {
        if ($node.Background) { $found.Add("a pipeline sent to the background with &, $at") }
      }
      'ScriptBlockAst' {
        if ($null -ne $node.CleanBlock) { $found.Add("a clean block, $at") }
      }
      'CommandAst' {
        $name = $node.GetCommandName()
        if ($name -in $laterCmdlets) { $found.Add("the cmdlet $name, $at") }
        if ($name -and $laterParameters.ContainsKey($name)) {
          foreach ($element in $node.CommandElements) {
            if ($element -is [System.Management.Automation.Language.CommandParameterAst] -and
                $laterParameters[$name] -contains $element.ParameterName) {
              $found.Add("$name -$($element.ParameterName), $at")
            }
          }
        }
      }
    }
  }
  return , $found
}

# The walker itself first: each of these must be refused, and the plain text accepted.
$mustRefuse = @(
  '$a = $b ? 1 : 2', '$a = $b ?? 1', '$a ??= 1', 'git status && git log', 'a || b',
  '${a}?.Length', '${a}?[0]', '1..3 | ForEach-Object -Parallel { $_ }', 'Start-Sleep 1 &',
  'Invoke-WebRequest -Uri $u -SkipHttpErrorCheck', '$t | ConvertFrom-Json -AsHashtable',
  '"`u{1F600}"', 'Get-Error', 'if (', 'function f { clean { 1 } }')
$failed = $false
foreach ($sample in $mustRefuse) {
  if ((Find-LaterSyntax $sample).Count -eq 0) {
    Write-Host "checker: not refused: $sample"
    $failed = $true
  }
}
$plain = '[Console]::OutputEncoding = [System.Text.UTF8Encoding]::new($false); $x = @{ a = 1 }; if ($x.a -and $?) { "a" } else { ${x}.Count }'
if ((Find-LaterSyntax $plain).Count -ne 0) {
  Write-Host "checker: refused plain Windows PowerShell 5.1: $(Find-LaterSyntax $plain)"
  $failed = $true
}
if ($failed) { exit 2 }

$dockScripts = (& $Tool | Out-String) | ConvertFrom-Json
if ($LASTEXITCODE -ne 0 -or @($dockScripts).Count -eq 0) { Write-Host "no scripts from $Tool"; exit 2 }
foreach ($each in $dockScripts) {
  $refused = Find-LaterSyntax $each.script
  if ($refused.Count -eq 0) {
    Write-Host "accepted: $($each.name)"
  } else {
    Write-Host "REFUSED: $($each.name)"
    foreach ($why in $refused) { Write-Host "  $why" }
    $failed = $true
  }
}
if ($failed) { exit 1 }
Write-Host "$(@($dockScripts).Count) scripts parse as Windows PowerShell 5.1"
