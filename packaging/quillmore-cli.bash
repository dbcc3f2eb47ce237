# bash completion for quillmore-cli. The commands, their options and the
# names of their arguments are read from the program's own help, so a new
# command completes without a change here.

# The command words of `quillmore-cli --help`.
_quillmore_cli_commands()
{
    "$1" --help 2>/dev/null | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p'
}

# The argument names of a command's usage line, in order (LIBRARY1 ENTRY1 ...).
_quillmore_cli_arguments()
{
    "$1" "$2" --help 2>/dev/null | sed -n '1s/^Usage: [^ ]* [^ ]*//p' | tr ' ' '\n' | grep -v '^\[' | grep .
}

# The options of a command's help, each once, as completion offers them: a
# flag as it is, an option that takes a value with its "=", and one given on
# the line already only when its help says it is repeatable.
_quillmore_cli_options()
{
    local given=" ${*:3} "
    "$1" "$2" --help 2>/dev/null | awk -v given="$given" '
        /^Options:/ { inside = 1; next }
        inside && /^$/ { inside = 0 }
        inside && /^  -/ {
            option = $1 == "-h," || $1 ~ /^-[a-zA-Z],$/ ? $2 : $1
            name = option; sub(/=.*/, "", name)
            shown = option ~ /=/ ? name "=" : name
            if (!(shown in seen)) { seen[shown] = 1; order[++count] = shown; flag[shown] = name }
        }
        inside && /repeatable/ { repeatable[shown] = 1 }
        END {
            for (k = 1; k <= count; k++) {
                name = flag[order[k]]
                if (repeatable[order[k]] || index(given, " " name " ") == 0 && index(given, " " name "=") == 0)
                    print order[k]
            }
        }'
}

# The long form of a command's option: the word itself, or for a short
# option (-o) the long one its help names beside it (--output).
_quillmore_cli_long_option()
{
    if [[ $3 == -[!-] ]]; then
        "$1" "$2" --help 2>/dev/null | sed -n "s/^ *$3, \(--[a-z0-9-]*\).*/\1/p" | head -n 1
    else
        printf '%s\n' "$3"
    fi
}

_quillmore_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    local i command="" position=0 takesValue option values
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --) ;;
            -*) ;;
            *)
                [[ -n $command ]] && option=$(_quillmore_cli_long_option "$1" "$command" "${words[i - 1]}")
                if [[ -z $command ]]; then
                    command=${words[i]}
                elif [[ $option == --*[!=] && $option != *=* ]] &&
                    "$1" "$command" --help 2>/dev/null | grep -q -- "$option="; then
                    : # the value of the option before it
                else
                    ((position++))
                fi
                ;;
        esac
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$(_quillmore_cli_commands "$1")" -- "$cur"))
        fi
        return
    fi

    # The value of an option: its own values (the formats a command reads
    # or writes, a table's formats, those its help lists as A|B), a file
    # where the help says FILE.
    prev=$(_quillmore_cli_long_option "$1" "$command" "$prev")
    if [[ $prev == -* ]]; then
        takesValue=$("$1" "$command" --help 2>/dev/null | grep -o -- "$prev=[A-Za-z0-9.,|\[]*" | head -n 1)
        if [[ -n $takesValue ]]; then
            case $takesValue in
                *=FILE) _filedir ;;
                *=*\|*)
                    values=${takesValue#*=}
                    COMPREPLY=($(compgen -W "${values//|/ }" -- "$cur"))
                    ;;
                --to=*) COMPREPLY=($(compgen -W 'drg graph6 sparse6 edges dot' -- "$cur")) ;;
                --from=*) COMPREPLY=($(compgen -W 'drg graph6 sparse6 edges' -- "$cur")) ;;
                --format=*) COMPREPLY=($(compgen -W 'tsv json' -- "$cur")) ;;
            esac
            return
        fi
    fi

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_quillmore_cli_options "$1" "$command" "${words[@]:1:cword-1}")" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi

    local arguments=($(_quillmore_cli_arguments "$1" "$command"))
    case ${arguments[position]-} in
        LIBRARY*) _filedir '@(drg|g6|s6|txt|el)' ;;
        ENTRY* | R) ;;
        *) _filedir ;;
    esac
} &&
    complete -F _quillmore_cli quillmore-cli
